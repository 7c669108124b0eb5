// Replays a fuzz corpus through LLVMFuzzerTestOneInput without libFuzzer, so
// every build checks that no saved input crashes or hangs the target again.
// The replay works in an empty folder of its own, which must stay empty: no
// input may get the target to read or write by the working folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus-folder>\n", argv[0]);
        return 2;
    }
    const fs::path corpus = fs::absolute(argv[1]);
    char work[] = "/tmp/vexal-replay-XXXXXX";
    if (!mkdtemp(work)) {
        std::perror("mkdtemp");
        return 2;
    }
    fs::current_path(work);
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++count;
    }
    int status = 0;
    for (const auto& entry : fs::directory_iterator(work)) {
        std::fprintf(stderr, "written into the working folder: %s\n", entry.path().filename().c_str());
        status = 1;
    }
    fs::current_path("/");
    fs::remove_all(work);
    if (count == 0) {
        std::fprintf(stderr, "empty corpus: %s\n", corpus.c_str());
        return 1;
    }
    if (status == 0)
        std::printf("%zu inputs replayed\n", count);
    return status;
}

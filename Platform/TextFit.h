// Fitting a text to a width with few measurements: a text far wider than its
// room costs no more to fit than one just too wide, since no prefix measured
// is longer than twice the one that fits.
#pragma once

// The largest n in [0, length] for which fits(n) holds, given that fits(0)
// holds or does not matter and that every prefix shorter than one that fits
// fits too. The probe doubles from 1 until a prefix does not fit, then the
// interval is halved: at most 2 log2(n + 1) + 2 calls of fits.
template <class Fits>
int LongestFittingPrefix(int length, Fits fits)
{
    int low = 0;            // fits(low) holds, or low is 0
    int high = length + 1;  // fits(high) fails, or high is past the end
    for (long long probe = 1; probe < high; probe *= 2) {
        if (!fits(int(probe))) {
            high = int(probe);
            break;
        }
        low = int(probe);
    }
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle;
    }
    return low;
}

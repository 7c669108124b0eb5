// Why the user may not change an element: every gesture and script that
// refuses a read-only row names the cause this gives. A unit that did not
// load whole is named first, since its rows carry the read-only mark too.
#pragma once

enum class ReadOnlyCause { None, Incomplete, ReadOnly };

// Incomplete for an element in, or the root of, a unit that did not load
// whole; ReadOnly for a fixed element or one of the library or the
// predefined elements; else None.
ReadOnlyCause ReadOnlyCauseOf(int elementId);
// The cause as the end of a Messages line ("its unit did not load whole",
// "it is read-only"); null for None.
const char* ReadOnlyReason(int elementId);

// The largest page a diagram takes, in 0.01 mm: the bound of the page
// values in the configuration, the Options dialog and the page rows.
#pragma once

const int kMaxPageWidth = 42000;
const int kMaxPageHeight = 59400;

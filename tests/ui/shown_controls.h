#pragma once

#include <gtest/gtest.h>

#include <vector>

class QWidget;

namespace vorlane::test {

// Passes when every control shown in root has a name for screen readers and each of expected is the name of one of
// them; a failure lists the controls without a name and the expected names not found. The controls are found
// through Qt's accessibility as a screen reader finds them: each shown widget that reads as a button, check box,
// radio button, drop-down, text field or slider, or that the Tab key reaches (a scroll area aside), and each item
// that such a widget paints and presents itself (a swatch, a segment).
::testing::AssertionResult everyControlNamed(const QWidget &root, const std::vector<const char *> &expected);

} // namespace vorlane::test

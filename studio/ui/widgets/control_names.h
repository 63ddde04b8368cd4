#pragma once

class QString;
class QWidget;

namespace vorlane {

// A screen reader reads a control's name: its accessibleName, else the text it shows. A tooltip is read only as a
// description, so a control that shows a glyph alone takes its tooltip's text as its name too.
void setToolTipAndName(QWidget *control, const QString &text);

} // namespace vorlane

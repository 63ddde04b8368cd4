#pragma once

class QLineEdit;
class QString;
class QWidget;

namespace vorlane {

// A screen reader reads a control's name: its accessibleName, else the text it shows. A tooltip is read only as a
// description, so a control that shows a glyph alone takes its tooltip's text as its name too.
void setToolTipAndName(QWidget *control, const QString &text);

// A text field without a caption is named by what its hint asks for. The glyphs it shows beside its text (its
// actions, which Qt puts on buttons of their own that screen readers meet too) read as the field: call it after
// adding them.
void setTextFieldName(QLineEdit *field, const QString &name);

} // namespace vorlane

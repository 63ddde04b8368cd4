#pragma once

#include "studio/ui/widgets/form_field.h"
#include "studio/ui/widgets/modal_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace vorlane::test {

// The control of the form field captioned label that is shown in root, or null.
template <typename Control = QWidget>
Control *fieldControl(const QWidget &root, const QString &label)
{
    for (FormField *field : root.findChildren<FormField *>()) {
        if (field->label() == label && field->isVisibleTo(&root))
            return qobject_cast<Control *>(field->field());
    }
    return nullptr;
}

inline FormField *formField(const QWidget &root, const QString &label)
{
    for (FormField *field : root.findChildren<FormField *>()) {
        if (field->label() == label && field->isVisibleTo(&root))
            return field;
    }
    return nullptr;
}

// The shown button of root with that text, or null.
inline QAbstractButton *buttonWithText(const QWidget &root, const QString &text)
{
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (button->text() == text && button->isVisibleTo(&root))
            return button;
    }
    return nullptr;
}

// The items a drop-down lists, in order.
inline QStringList itemsOf(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// Picks text in a drop-down as a person does: opens its list with a click, moves to the item and presses Enter.
inline void choose(QComboBox *combo, const QString &text)
{
    ASSERT_NE(combo, nullptr);
    const int row = combo->findText(text);
    ASSERT_GE(row, 0) << text.toStdString() << " is not listed";
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); })) << "the list did not open";
    list->setCurrentIndex(list->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); })) << "the list did not close";
}

// The question of type Dialog that is open over a window of the application, or null.
template <typename Dialog = ModalDialog>
Dialog *openQuestion()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (Dialog *dialog : window->findChildren<Dialog *>()) {
            if (dialog->isVisible())
                return dialog;
        }
    }
    return nullptr;
}

// Runs open, which opens a question (as ModalDialog::ask does), and once a question of type Dialog is up lets act
// answer it; then runs the event loop until that dialog is gone, by which time whoever asked has had the answer. A
// dialog that does not come up, or is still there after the deadline, fails the test (and is dismissed). Answers
// whether act ran.
template <typename Dialog>
bool answerModal(const std::function<void()> &open, const std::function<void(Dialog &)> &act,
                 std::chrono::milliseconds deadline = std::chrono::seconds(5))
{
    open();
    QPointer<Dialog> dialog;
    const auto up = [&dialog] {
        dialog = openQuestion<Dialog>();
        return !dialog.isNull();
    };
    if (!QTest::qWaitFor(up, static_cast<int>(deadline.count()))) {
        ADD_FAILURE() << "the dialog did not come up";
        return false;
    }
    act(*dialog);
    if (!QTest::qWaitFor([&dialog] { return dialog.isNull(); }, static_cast<int>(deadline.count()))) {
        ADD_FAILURE() << "the dialog did not close";
        dialog->reject();
    }
    return true;
}

} // namespace vorlane::test

#include "tests/ui/shown_controls.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace vorlane::test {

namespace {

// A control shown on a screen, as a screen reader meets it.
struct ShownControl {
    QString what; // its class and object name, with the item's number for an item that its widget paints
    QString name; // what a screen reader reads as its name; empty when it has none
};

bool isControl(const QAccessibleInterface &control, const QWidget *widget)
{
    static constexpr QAccessible::Role controlRoles[] = {
        QAccessible::PushButton,   QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::Slider,   QAccessible::SpinBox,     QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown, QAccessible::PageTab, QAccessible::Link,
    };
    if (std::ranges::find(controlRoles, control.role()) != std::end(controlRoles))
        return true;
    return widget && (widget->focusPolicy() & Qt::TabFocus) && !qobject_cast<const QAbstractScrollArea *>(widget);
}

QString nameOf(QAccessibleInterface &control)
{
    if (control.role() != QAccessible::ComboBox)
        return control.text(QAccessible::Name);
    // Qt reads out a drop-down's current item as its name on Linux, and its own name elsewhere; Linux screen
    // readers take its name from its label.
    const auto *widget = qobject_cast<const QWidget *>(control.object());
    if (widget && !widget->accessibleName().isEmpty())
        return widget->accessibleName();
    for (const auto &[label, relation] : control.relations(QAccessible::Label)) {
        if (const QString text = label->text(QAccessible::Name); !text.isEmpty())
            return text;
    }
    return {};
}

QString describe(const QWidget &widget, const QWidget &root)
{
    const QPoint at = widget.mapTo(&root, QPoint(0, 0));
    return QStringLiteral("%1#%2 at (%3, %4)")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName())
        .arg(at.x())
        .arg(at.y());
}

std::vector<ShownControl> controlsShownIn(const QWidget &root)
{
    std::vector<ShownControl> found;
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(const_cast<QWidget *>(&root));
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(widget);
        if (!control)
            continue;
        if (isControl(*control, widget))
            found.push_back({describe(*widget, root), nameOf(*control)});
        // Items without a widget of their own are painted by this one.
        for (int i = 0; i < control->childCount(); ++i) {
            QAccessibleInterface *item = control->child(i);
            if (item && !item->object() && !item->state().invisible && isControl(*item, nullptr))
                found.push_back({QStringLiteral("%1, item %2").arg(describe(*widget, root)).arg(i), nameOf(*item)});
        }
    }
    return found;
}

} // namespace

::testing::AssertionResult everyControlNamed(const QWidget &root, const std::vector<const char *> &expected)
{
    const std::vector<ShownControl> controls = controlsShownIn(root);
    QStringList problems;
    QStringList names;
    for (const ShownControl &control : controls) {
        if (control.name.isEmpty())
            problems << QStringLiteral("no name: %1").arg(control.what);
        names << control.name;
    }
    for (const char *name : expected) {
        if (!names.contains(QString::fromUtf8(name)))
            problems << QStringLiteral("no control named \"%1\"").arg(QString::fromUtf8(name));
    }
    if (problems.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problems.join(QLatin1Char('\n')).toStdString() << "\nnames found: "
                                         << names.join(QStringLiteral(", ")).toStdString();
}

} // namespace vorlane::test

#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace vorlane {

// What a widget that paints several choosable items itself (the swatches of a swatch row, the segments of a
// segmented control) tells screen readers about them. A widget that is also an AccessibleItems reads as a group
// (named by its accessibleName) of one radio button per item, each with its name, its place and whether it is the
// chosen one, which a screen reader can press and which it hears of when the keyboard focus moves onto it.
class AccessibleItems {
public:
    AccessibleItems();
    virtual ~AccessibleItems() = default;

    virtual int accessibleItemCount() const = 0;
    virtual QString accessibleItemName(int index) const = 0;
    // In the widget's coordinates.
    virtual QRect accessibleItemRect(int index) const = 0;
    virtual bool isAccessibleItemChosen(int index) const = 0;
    // The item that has the keyboard focus while the widget has it, else -1.
    virtual int accessibleFocusItem() const = 0;
    // A screen reader's press: chooses the item as a click does.
    virtual void pressAccessibleItem(int index) = 0;

protected:
    // Tell screen readers that the keyboard focus moved onto the item index of widget (this object), or that the
    // item became the chosen one.
    static void announceFocusedItem(QWidget *widget, int index);
    static void announceChosenItem(QWidget *widget, int index);
};

} // namespace vorlane

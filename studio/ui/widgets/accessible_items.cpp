/*
 * Exposes widgets that paint choosable items themselves to Qt accessibility. The first
 * AccessibleItems constructor installs a factory that gives each widget that is also an
 * AccessibleItems a GroupInterface. The group makes one ItemInterface per item on first request,
 * registers it with QAccessible, keeps its id and deletes it when the group goes. An item holds
 * only a guarded widget pointer and its index, and asks the widget for name, rectangle, focus and
 * chosen state on every call, so it follows the widget's current state. The announce helpers send
 * focus and state-change events that name an item as the event's child.
 */
#include "studio/ui/widgets/accessible_items.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace vorlane {

namespace {

// The items of a widget, while it is one that has them (not while it is being made or destroyed).
AccessibleItems *itemsOf(QObject *object)
{
    // dynamic_cast, because AccessibleItems is not a QObject and qobject_cast cannot find it.
    return dynamic_cast<AccessibleItems *>(object);
}

// One painted item, as a radio button of its widget's group. It has no object of its own: it asks the widget.
class ItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemInterface(QWidget *widget, int index)
        : widget(widget)
        , index(index)
    {
    }

    bool isValid() const override
    {
        const AccessibleItems *items = itemsOf(widget);
        // An index at or past the current count is invalid, as is any index once the widget is
        // destroyed and the guarded pointer reads null.
        return items && index < items->accessibleItemCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return group() ? group()->window() : nullptr; }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return group(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? itemsOf(widget)->accessibleItemName(index) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect item = itemsOf(widget)->accessibleItemRect(index);
        // Item rectangles are in widget coordinates while screen readers expect global ones, so
        // the top-left is mapped and the size kept.
        return QRect(widget->mapToGlobal(item.topLeft()), item.size());
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const AccessibleItems *items = itemsOf(widget);
        // Visibility and enabled state come from the widget; an item has no such state of its own.
        state.invisible = !widget->isVisible();
        state.disabled = !widget->isEnabled();
        state.focusable = true;
        state.focused = items->accessibleFocusItem() == index;
        state.checkable = true;
        state.checked = items->isAccessibleItemChosen(index);
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered, served by this same object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Only the press action does anything, and not on a disabled widget, just as a disabled
        // widget takes no click.
        if (name == pressAction() && isValid() && widget->isEnabled())
            itemsOf(widget)->pressAccessibleItem(index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The widget's own interface, which the factory made a GroupInterface; null once the widget is
    // gone, so parent and window become null too.
    QAccessibleInterface *group() const { return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr; }

    // Guarded, so a destroyed widget reads as null rather than dangling.
    QPointer<QWidget> widget;
    int index;
};

// The widget as a group of its items. The items' interfaces are made when first asked for; the accessibility
// cache owns them, and they go with the group.
class GroupInterface : public QAccessibleWidget {
public:
    explicit GroupInterface(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Grouping)
    {
    }
    ~GroupInterface() override
    {
        // A zero id is a slot that resize filled for an item never asked for; each other id was
        // registered by child() and is deleted here.
        for (const QAccessible::Id id : ids) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override
    {
        const AccessibleItems *items = itemsOf(object());
        return items ? items->accessibleItemCount() : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // The ids grow to cover the index, new slots zero: asking first for item 5 fills slots 0
        // to 4 with zero.
        if (ids.size() <= static_cast<std::size_t>(index))
            ids.resize(static_cast<std::size_t>(index) + 1, 0);
        QAccessible::Id &id = ids[static_cast<std::size_t>(index)];
        // Made once per index and reused, so repeated requests return the same interface.
        if (!id)
            id = QAccessible::registerAccessibleInterface(new ItemInterface(widget(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only interfaces made by child() are searched; every item interface handed out came from
        // there.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] && QAccessible::accessibleInterface(ids[i]) == child)
                return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Qt passes screen coordinates; they are mapped into the widget's, where item rectangles
        // live, and the first item containing the point wins.
        const QPoint point = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (itemsOf(object())->accessibleItemRect(i).contains(point))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const AccessibleItems *items = itemsOf(object());
        // -1 when no item has the focus, which gives no focus child.
        const int focused = items ? items->accessibleFocusItem() : -1;
        return focused >= 0 ? child(focused) : nullptr;
    }

private:
    mutable std::vector<QAccessible::Id> ids;
};

QAccessibleInterface *interfaceFor(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Returning null for any other object leaves it to the other factories and Qt's default
    // interfaces; the class name is not used.
    return widget && itemsOf(object) ? new GroupInterface(widget) : nullptr;
}

void announce(QAccessibleEvent &event, int index)
{
    // The event names the item by its child index, which is resolved through the group's child().
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

} // namespace

AccessibleItems::AccessibleItems()
{
    // Before the first such widget exists, so that its interface is the group's.
    static const bool installed = [] {
        QAccessible::installFactory(&interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void AccessibleItems::announceFocusedItem(QWidget *widget, int index)
{
    QAccessibleEvent event(widget, QAccessible::Focus);
    announce(event, index);
}

void AccessibleItems::announceChosenItem(QWidget *widget, int index)
{
    QAccessible::State checked;
    // A state-change event carries the states that changed; here only checked.
    checked.checked = true;
    QAccessibleStateChangeEvent event(widget, checked);
    announce(event, index);
}

} // namespace vorlane

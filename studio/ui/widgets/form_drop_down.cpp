#include "studio/ui/widgets/form_drop_down.h"

#include "studio/ui/look/studio_colors.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace vorlane {

namespace {

// Draws the drop-down's current item in the primary colour, whether or not its row is highlighted.
class CurrentItemDelegate : public QStyledItemDelegate {
public:
    explicit CurrentItemDelegate(QComboBox *comboBox)
        : QStyledItemDelegate(comboBox)
        , comboBox(comboBox)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() == comboBox->currentIndex()) {
            const QColor current = argbColor(darkScheme.primary);
            option->palette.setColor(QPalette::Text, current);
            option->palette.setColor(QPalette::HighlightedText, current);
        }
    }

private:
    QComboBox *comboBox;
};

} // namespace

FormDropDown::FormDropDown(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus); // the wheel passing over takes no focus from the field being typed in
    setItemDelegate(new CurrentItemDelegate(this));
}

void FormDropDown::showPopup()
{
    QComboBox::showPopup();
    // The list opens against the field, on its last row of pixels (the underline) when below it and on its first
    // when above: one row further off leaves the whole field in sight.
    QWidget *list = view()->window();
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    if (list->geometry().top() == field.bottom())
        list->move(list->x(), list->y() + 1);
    else if (list->geometry().bottom() == field.top())
        list->move(list->x(), list->y() - 1);
}

void FormDropDown::wheelEvent(QWheelEvent *event)
{
    event->ignore(); // to the panel under it
}

} // namespace vorlane

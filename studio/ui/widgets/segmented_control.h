#pragma once

#include "studio/ui/widgets/accessible_items.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace vorlane {

// A row of joined segments of which exactly one is selected (once there is any): the selected one is filled and
// shows a check mark. Each segment has a value that code works with and a label the user reads; screen readers
// see one radio button per segment, named by its label.
class SegmentedControl : public QWidget, public AccessibleItems {
    Q_OBJECT

public:
    static constexpr int controlHeight = 40;

    explicit SegmentedControl(QWidget *parent = nullptr);

    // Appends a segment; the first one added is selected.
    void addSegment(const QString &value, const QString &label);
    int count() const { return static_cast<int>(segments.size()); }

    QString currentValue() const;
    // Selects the segment with that value; an unknown value changes nothing.
    void setCurrentValue(const QString &value);

    // Where each segment lies; painting and hit-testing both use it.
    QRectF segmentRect(int index) const;
    int segmentAt(const QPointF &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int accessibleItemCount() const override { return count(); }
    QString accessibleItemName(int index) const override;
    QRect accessibleItemRect(int index) const override { return segmentRect(index).toAlignedRect(); }
    bool isAccessibleItemChosen(int index) const override { return index == current; }
    int accessibleFocusItem() const override { return hasFocus() ? current : -1; }
    void pressAccessibleItem(int index) override { select(index); }

signals:
    void currentValueChanged(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    struct Segment {
        QString value;
        QString label;
    };

    void select(int index);
    int widestSegment() const;

    std::vector<Segment> segments;
    int current = -1;
    int hovered = -1;
    int pressed = -1;
};

} // namespace vorlane

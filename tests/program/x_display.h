#pragma once

#include <QByteArray>
#include <QImage>

#include <map>
#include <optional>
#include <ostream>

// A connection of the test's own to its X server, to look at and act on the studio's window the
// way a window manager would. X11's headers stay inside x_display.cpp: their macros (None, Bool,
// Status...) clash with other headers.
class XDisplay {
public:
    using WindowId = unsigned long;

    struct Geometry {
        int x, y, width, height;
        friend bool operator==(const Geometry &, const Geometry &) = default;
        friend std::ostream &operator<<(std::ostream &out, const Geometry &g)
        {
            return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
        }
    };

    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool isOpen() const { return display_ != nullptr; }

    // The viewable top-level window with this title (_NET_WM_NAME), if there is one.
    std::optional<WindowId> findWindow(const QByteArray &title);

    // Where the window is on the screen and how big it is. With no window manager a top-level
    // window is a child of the root, so this is its whole frame.
    Geometry geometry(WindowId window);

    // From now on, notes the geometry that each new top-level window has when it is first mapped.
    // The X server queues the notifications, so none is missed however late they are read.
    void watchTopLevels();
    // The geometry the window had when it was first mapped; none before that (or when not watched).
    std::optional<Geometry> geometryWhenMapped(WindowId window);

    void moveResize(WindowId window, const Geometry &geometry);
    void resize(WindowId window, int width, int height);

    // What the window shows now, as an opaque image of its size.
    QImage grab(WindowId window);

    // What a window manager sends when the user clicks the close button (WM_DELETE_WINDOW).
    void requestClose(WindowId window);

private:
    QByteArray titleOf(WindowId window);
    void readNotifications();

    void *display_;
    std::map<WindowId, Geometry> current_;
    std::map<WindowId, Geometry> mapped_;
};

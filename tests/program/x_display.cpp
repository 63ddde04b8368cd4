/*
 * Wraps one Xlib connection to the default display, kept as an opaque pointer so that X11's
 * headers stay in this file. It acts on top-level windows the way a window manager would: it finds
 * them by title, reads and sets their geometry, grabs their pixels and asks them to close. Once
 * watchTopLevels() has subscribed to the root's substructure events, readNotifications() drains
 * the event queue into two maps. One holds the latest geometry of each window; the other holds the
 * geometry it had when first mapped, which geometryWhenMapped() reads. Most calls sync with the
 * server so earlier requests have been handled before anything is read or returned.
 */
#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
::Display *dpy(void *display)
{
    // Turns the pointer the header stores as void * back into Xlib's display.
    return static_cast<::Display *>(display);
}
} // namespace

XDisplay::XDisplay()
    : display_(XOpenDisplay(nullptr))
{
}

XDisplay::~XDisplay()
{
    // XOpenDisplay may have given null; isOpen() lets callers find out.
    if (display_)
        XCloseDisplay(dpy(display_));
}

std::optional<XDisplay::WindowId> XDisplay::findWindow(const QByteArray &title)
{
    // Waits until the server has handled this connection's earlier requests, so the tree read next
    // reflects them.
    XSync(dpy(display_), False);
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    std::optional<WindowId> found;
    // A failed query means no window is found.
    if (!XQueryTree(dpy(display_), DefaultRootWindow(dpy(display_)), &root, &parent, &children, &count))
        return found;
    // Stops at the first viewable child whose title matches; unmapped children with the same title
    // are passed over.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(dpy(display_), children[i], &attributes) && attributes.map_state == IsViewable
            && titleOf(children[i]) == title)
            found = children[i];
    }
    // The list of children is allocated by Xlib and must be freed with XFree.
    if (children)
        XFree(children);
    return found;
}

XDisplay::Geometry XDisplay::geometry(WindowId window)
{
    XSync(dpy(display_), False);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // With no window manager the window is a child of the root, so x and y are screen coordinates.
    XGetGeometry(dpy(display_), window, &root, &x, &y, &width, &height, &border, &depth);
    return {x, y, int(width), int(height)};
}

void XDisplay::watchTopLevels()
{
    // Substructure events on the root report the creation, configuration and mapping of each
    // top-level window.
    XSelectInput(dpy(display_), DefaultRootWindow(dpy(display_)), SubstructureNotifyMask);
    XSync(dpy(display_), False);
}

std::optional<XDisplay::Geometry> XDisplay::geometryWhenMapped(WindowId window)
{
    readNotifications();
    const auto found = mapped_.find(window);
    if (found == mapped_.end())
        return std::nullopt;
    return found->second;
}

void XDisplay::readNotifications()
{
    // The sync first pulls into the local queue every event the server has produced so far, so
    // XPending counts them all.
    XSync(dpy(display_), False);
    while (XPending(dpy(display_)) > 0) {
        XEvent event;
        XNextEvent(dpy(display_), &event);
        switch (event.type) {
        case CreateNotify: {
            // Window ids are reused once their client has gone, so a new window starts afresh.
            const XCreateWindowEvent &created = event.xcreatewindow;
            current_[created.window] = {created.x, created.y, created.width, created.height};
            // A reused id drops the first mapping of the window that had it before.
            mapped_.erase(created.window);
            break;
        }
        case ConfigureNotify: {
            const XConfigureEvent &configured = event.xconfigure;
            // Only the latest geometry changes; the geometry at first mapping is left as it was.
            current_[configured.window] = {configured.x, configured.y, configured.width, configured.height};
            break;
        }
        case MapNotify: {
            const auto known = current_.find(event.xmap.window);
            if (known != current_.end())
                mapped_.try_emplace(event.xmap.window, known->second);
            break;
        }
        default:
            break;
        }
    }
}

void XDisplay::moveResize(WindowId window, const Geometry &geometry)
{
    XMoveResizeWindow(dpy(display_), window, geometry.x, geometry.y, unsigned(geometry.width),
                      unsigned(geometry.height));
    XSync(dpy(display_), False);
}

void XDisplay::resize(WindowId window, int width, int height)
{
    XResizeWindow(dpy(display_), window, unsigned(width), unsigned(height));
    XSync(dpy(display_), False);
}

void XDisplay::requestClose(WindowId window)
{
    // Zero-initialised, so the message's unused fields are all 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy(display_), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The WM_PROTOCOLS message carries WM_DELETE_WINDOW in its first field and a timestamp in its
    // second.
    event.xclient.data.l[0] = long(XInternAtom(dpy(display_), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, X delivers the message to the client that created the window,
    // which is the studio.
    XSendEvent(dpy(display_), window, False, NoEventMask, &event);
    XSync(dpy(display_), False);
}

QImage XDisplay::grab(WindowId window)
{
    // The image takes the window's current size from its geometry.
    const Geometry size = geometry(window);
    XImage *pixels = XGetImage(dpy(display_), window, 0, 0, unsigned(size.width), unsigned(size.height), AllPlanes,
                               ZPixmap);
    // A failed read, such as one of a window that has gone, gives a null image.
    if (!pixels)
        return {};
    QImage image(size.width, size.height, QImage::Format_RGB32);
    for (int y = 0; y < size.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width; ++x)
            line[x] = 0xFF000000u | static_cast<QRgb>(XGetPixel(pixels, x, y) & 0xFFFFFFu);
    }
    XDestroyImage(pixels);
    return image;
}

QByteArray XDisplay::titleOf(WindowId window)
{
    const Atom netName = XInternAtom(dpy(display_), "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy(display_), "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char *data = nullptr;
    QByteArray title;
    // Asks for up to 1024 32-bit units of _NET_WM_NAME as UTF8_STRING. A window without the
    // property gives an empty title, which matches no title findWindow is called with.
    if (XGetWindowProperty(dpy(display_), window, netName, 0, 1024, False, utf8, &type, &format, &items, &remaining,
                           &data)
            == Success
        && data) {
        title = QByteArray(reinterpret_cast<const char *>(data), int(items));
        XFree(data);
    }
    return title;
}

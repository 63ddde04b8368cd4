#include "host/injector/macos_event_poster.h"

#import <AppKit/AppKit.h>
#import <ApplicationServices/ApplicationServices.h>
#include <CoreGraphics/CoreGraphics.h>

namespace vorlane {

namespace {

// A source made for one event; without one the event is created sourceless.
CGEventSourceRef makeSource()
{
    return CGEventSourceCreate(kCGEventSourceStateHIDSystemState);
}

void releaseSource(CGEventSourceRef source)
{
    if (source)
        CFRelease(source);
}

} // namespace

void MacosEventPoster::postKey(const KeyEvent &event)
{
    CGEventSourceRef source = makeSource();
    CGEventRef key = CGEventCreateKeyboardEvent(source, CGKeyCode(event.keyCode), event.down ? true : false);
    if (!key) {
        releaseSource(source);
        return;
    }
    // The flag word replaces the flags the event was created with; a release keeps them.
    if (event.flags)
        CGEventSetFlags(key, CGEventFlags(*event.flags));
    CGEventPost(kCGHIDEventTap, key);
    CFRelease(key);
    releaseSource(source);
}

void MacosEventPoster::postMediaKey(const MediaKeyEvent &event)
{
    @autoreleasepool {
        NSEvent *media = [NSEvent otherEventWithType:NSEventTypeSystemDefined
                                            location:NSMakePoint(0, 0)
                                       modifierFlags:NSEventModifierFlags(event.modifierFlags())
                                           timestamp:0
                                        windowNumber:0
                                             context:nil
                                             subtype:short(MediaKeyEvent::subtype)
                                               data1:NSInteger(event.data1())
                                               data2:NSInteger(MediaKeyEvent::data2)];
        if (!media)
            return;
        CGEventRef posted = [media CGEvent];
        if (!posted)
            return;
        CGEventPost(kCGHIDEventTap, posted);
    }
}

std::optional<PointerLocation> MacosEventPoster::pointerLocation()
{
    CGEventRef probe = CGEventCreate(nullptr);
    if (!probe)
        return std::nullopt;
    const CGPoint location = CGEventGetLocation(probe);
    CFRelease(probe);
    return PointerLocation{double(location.x), double(location.y)};
}

void MacosEventPoster::postMotion(const PointerMotion &motion)
{
    CGEventSourceRef source = makeSource();
    CGEventRef moved = CGEventCreateMouseEvent(source, kCGEventMouseMoved,
                                               CGPointMake(CGFloat(motion.location.x), CGFloat(motion.location.y)),
                                               kCGMouseButtonLeft);
    if (!moved) {
        releaseSource(source);
        return;
    }
    CGEventSetIntegerValueField(moved, kCGMouseEventDeltaX, motion.deltaX);
    CGEventSetIntegerValueField(moved, kCGMouseEventDeltaY, motion.deltaY);
    CGEventPost(kCGHIDEventTap, moved);
    CFRelease(moved);
    releaseSource(source);
}

void MacosEventPoster::postMouseButton(const MouseButtonEvent &event)
{
    CGEventSourceRef source = makeSource();
    CGEventRef click = CGEventCreateMouseEvent(source, CGEventType(event.type),
                                               CGPointMake(CGFloat(event.location.x), CGFloat(event.location.y)),
                                               CGMouseButton(event.button));
    if (click) {
        CGEventPost(kCGHIDEventTap, click);
        CFRelease(click);
    }
    releaseSource(source);
}

bool MacosEventPoster::isTrusted()
{
    return AXIsProcessTrusted();
}

void MacosEventPoster::promptForTrust()
{
    @autoreleasepool {
        NSDictionary *options = @{(__bridge NSString *)kAXTrustedCheckOptionPrompt : @YES};
        AXIsProcessTrustedWithOptions((__bridge CFDictionaryRef)options);
    }
}

void MacosEventPoster::openTrustSettings()
{
    @autoreleasepool {
        NSURL *pane = [NSURL URLWithString:@"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"];
        if (pane)
            [[NSWorkspace sharedWorkspace] openURL:pane];
    }
}

} // namespace vorlane

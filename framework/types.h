#pragma once

// Plain value types of the component layer: colours, cursors and the event
// types that published "On..." properties hold.

#include "framework/enums.h"

#include <QColor>
#include <QMetaType>

#include <cstdint>
#include <functional>

class QObject;

namespace zel::framework {

/// A colour as the platform stores it: 0x00BBGGRR for an RGB colour, or a
/// negative number 0xFF0000nn for system colour nn.
using TColor = std::int32_t;

constexpr TColor kSystemColorBase = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = kSystemColorBase | 0;
constexpr TColor clBackground = kSystemColorBase | 1;
constexpr TColor clActiveCaption = kSystemColorBase | 2;
constexpr TColor clInactiveCaption = kSystemColorBase | 3;
constexpr TColor clMenu = kSystemColorBase | 4;
constexpr TColor clWindow = kSystemColorBase | 5;
constexpr TColor clWindowFrame = kSystemColorBase | 6;
constexpr TColor clMenuText = kSystemColorBase | 7;
constexpr TColor clWindowText = kSystemColorBase | 8;
constexpr TColor clCaptionText = kSystemColorBase | 9;
constexpr TColor clBtnFace = kSystemColorBase | 15;
constexpr TColor clBtnShadow = kSystemColorBase | 16;
constexpr TColor clGrayText = kSystemColorBase | 17;
constexpr TColor clBtnText = kSystemColorBase | 18;
constexpr TColor clBtnHighlight = kSystemColorBase | 20;
constexpr TColor clInfoText = kSystemColorBase | 23;
constexpr TColor clInfoBk = kSystemColorBase | 24;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNone = 0x1FFFFFFF;

/// The colour with red, green and blue components r, g, b.
constexpr TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

/// The Qt colour for a platform colour; system colours come from the
/// application palette.
QColor ColorToQColor(TColor color);

/// The platform colour for a Qt colour (alpha dropped).
TColor QColorToColor(const QColor &color);

/// A mouse cursor by the platform's cursor number (crDefault, crHandPoint...).
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

/// The Qt cursor shape for a platform cursor number (arrow for unknown ones).
Qt::CursorShape CursorToShape(TCursor cursor);

/// An event handler "procedure(Sender)". Empty when no handler is assigned.
struct TNotifyEvent
{
    std::function<void(QObject *Sender)> handler;
    explicit operator bool() const { return static_cast<bool>(handler); }
    void operator()(QObject *sender) const
    {
        if (handler)
            handler(sender);
    }
};

/// A mouse button handler "procedure(Sender, Button, Shift, X, Y)".
struct TMouseEvent
{
    std::function<void(QObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> handler;
    explicit operator bool() const { return static_cast<bool>(handler); }
    void operator()(QObject *sender, TMouseButton button, TShiftState shift, int x, int y) const
    {
        if (handler)
            handler(sender, button, shift, x, y);
    }
};

/// A mouse move handler "procedure(Sender, Shift, X, Y)".
struct TMouseMoveEvent
{
    std::function<void(QObject *Sender, TShiftState Shift, int X, int Y)> handler;
    explicit operator bool() const { return static_cast<bool>(handler); }
    void operator()(QObject *sender, TShiftState shift, int x, int y) const
    {
        if (handler)
            handler(sender, shift, x, y);
    }
};

/// A form close handler "procedure(Sender, var Action)".
struct TCloseEvent
{
    std::function<void(QObject *Sender, TCloseAction &Action)> handler;
    explicit operator bool() const { return static_cast<bool>(handler); }
    void operator()(QObject *sender, TCloseAction &action) const
    {
        if (handler)
            handler(sender, action);
    }
};

} // namespace zel::framework

Q_DECLARE_METATYPE(zel::framework::TNotifyEvent)
Q_DECLARE_METATYPE(zel::framework::TMouseEvent)
Q_DECLARE_METATYPE(zel::framework::TMouseMoveEvent)
Q_DECLARE_METATYPE(zel::framework::TCloseEvent)

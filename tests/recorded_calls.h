// Expected platform calls as values, for comparing with what the recording platform kept:
// `EXPECT_EQ(rec->calls[0], Call::DrawBox(0, 0, 1024, 768, 0x000000, true))`. Each maker has
// the platform call's own parameter types, so `1` given for a scale is the number 1.0.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/stand_in/recorded_call.h"

namespace Call {

using Platform::BlendMode;
using Platform::Color;
using Platform::MakeCall;
using Platform::RecordedCall;

// ---- Screen ----
inline RecordedCall SetBlendMode(BlendMode mode, int parameter) {
  // Each maker passes the platform call's name and its arguments, in the call's own order, to
  // MakeCall; a misspelled name gives a value that equals no recorded call.
  return MakeCall("SetBlendMode", mode, parameter);
}
inline RecordedCall SetDrawBrightness(int r, int g, int b) {
  return MakeCall("SetDrawBrightness", r, g, b);
}
// The colour parameter is a Color, so a literal such as 0x000000 is converted to the type the
// recording keeps before the values are compared.
inline RecordedCall DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled) {
  return MakeCall("DrawBox", x1, y1, x2, y2, color, filled);
}
inline RecordedCall DrawString(int x, int y, std::string_view text, Color color) {
  return MakeCall("DrawString", x, y, text, color);
}
inline RecordedCall DrawEdgedString(int x, int y, std::string_view text, Color color,
                                    Color edgeColor) {
  return MakeCall("DrawEdgedString", x, y, text, color, edgeColor);
}
// DrawRotated and DrawRotatedAbout differ only by the extra cx and cy after the position; the
// arguments here must follow the recorded call's order for equality to hold.
inline RecordedCall DrawRotated(int x, int y, double scale, double angle, int handle,
                                bool transparent, bool mirror) {
  return MakeCall("DrawRotated", x, y, scale, angle, handle, transparent, mirror);
}
inline RecordedCall DrawRotatedAbout(int x, int y, int cx, int cy, double scale, double angle,
                                     int handle, bool transparent, bool mirror) {
  return MakeCall("DrawRotatedAbout", x, y, cx, cy, scale, angle, handle, transparent, mirror);
}
inline RecordedCall DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) {
  return MakeCall("DrawStretched", x1, y1, x2, y2, handle, transparent);
}

// ---- Set-up, life cycle and system ----
inline RecordedCall Start() { return MakeCall("Start"); }
inline RecordedCall Shutdown() { return MakeCall("Shutdown"); }
inline RecordedCall ProcessMessages() { return MakeCall("ProcessMessages"); }
inline RecordedCall SetWindowCaption(std::string_view caption) {
  return MakeCall("SetWindowCaption", caption);
}
inline RecordedCall SetWindowed(bool windowed) { return MakeCall("SetWindowed", windowed); }
inline RecordedCall SetWaitForMessages(bool wait) { return MakeCall("SetWaitForMessages", wait); }
inline RecordedCall SetHardwareDrawing(bool hardware) {
  return MakeCall("SetHardwareDrawing", hardware);
}
inline RecordedCall SetVSyncWait(bool wait) { return MakeCall("SetVSyncWait", wait); }
// All four values, bit depth and refresh rate included, take part in equality with a recorded
// SetScreenMode.
inline RecordedCall SetScreenMode(int width, int height, int bitsPerPixel, int refreshRate) {
  return MakeCall("SetScreenMode", width, height, bitsPerPixel, refreshRate);
}
inline RecordedCall SetLogOutput(bool enabled) { return MakeCall("SetLogOutput", enabled); }
inline RecordedCall SetWindowPosition(int x, int y) { return MakeCall("SetWindowPosition", x, y); }
inline RecordedCall SelectDisplay(int index) { return MakeCall("SelectDisplay", index); }
// Takes a Platform::Scaling value, so a test names an enumerator rather than giving a number.
inline RecordedCall SetScaling(Platform::Scaling scaling) {
  return MakeCall("SetScaling", scaling);
}
inline RecordedCall SetDrawTargetBackBuffer() { return MakeCall("SetDrawTargetBackBuffer"); }
inline RecordedCall SetTransparentColor(int r, int g, int b) {
  return MakeCall("SetTransparentColor", r, g, b);
}
inline RecordedCall ClearDrawTarget() { return MakeCall("ClearDrawTarget"); }
// Takes no arguments, so StartingWith("Present") accepts every present, and CountWhere over it
// counts the frames shown.
inline RecordedCall Present() { return MakeCall("Present"); }
inline RecordedCall Log(std::string_view line) { return MakeCall("Log", line); }
inline RecordedCall ShowErrorBox(std::string_view title, std::string_view text) {
  return MakeCall("ShowErrorBox", title, text);
}
inline RecordedCall SetLogFile(std::string_view path) { return MakeCall("SetLogFile", path); }
inline RecordedCall AddControllerMappings(std::string_view path) {
  return MakeCall("AddControllerMappings", path);
}
inline RecordedCall GetPadState(int code) { return MakeCall("GetPadState", code); }
inline RecordedCall IsEscapeDown() { return MakeCall("IsEscapeDown"); }
inline RecordedCall GetMilliseconds(int now) { return MakeCall("GetMilliseconds", now); }
inline RecordedCall SleepMilliseconds(int ms) { return MakeCall("SleepMilliseconds", ms); }
// Both arguments take part in equality, so matching a Random call by its first argument alone
// needs StartingWith("Random", n).
inline RecordedCall Random(int n, int value) { return MakeCall("Random", n, value); }

// ---- Font ----
inline RecordedCall SetFontSize(int size) { return MakeCall("SetFontSize", size); }
inline RecordedCall SetFontType(int type) { return MakeCall("SetFontType", type); }

// ---- Pictures ----
inline RecordedCall LoadDividedImage(std::string_view path, int totalCells, int across, int down,
                                     int cellWidth, int cellHeight) {
  return MakeCall("LoadDividedImage", path, totalCells, across, down, cellWidth, cellHeight);
}
inline RecordedCall CreateDividedImageFromMemory(int size, int totalCells, int across, int down,
                                                 int cellWidth, int cellHeight) {
  return MakeCall("CreateDividedImageFromMemory", size, totalCells, across, down, cellWidth,
                  cellHeight);
}
inline RecordedCall DeleteAllImages() { return MakeCall("DeleteAllImages"); }

// ---- Sound ----
inline RecordedCall LoadSound(std::string_view path, int bufferCount) {
  // bufferCount is part of the value, so a full LoadSound expectation fixes it as well as the
  // path.
  return MakeCall("LoadSound", path, bufferCount);
}
inline RecordedCall LoadMusic(std::string_view path) { return MakeCall("LoadMusic", path); }
inline RecordedCall SetSoundVolume(int level, int handle) {
  return MakeCall("SetSoundVolume", level, handle);
}
// To find every playing of one sound whatever its play type, use StartingWith("PlaySound", handle)
// rather than a full PlaySound value.
inline RecordedCall PlaySound(int handle, int playType, bool fromTop) {
  return MakeCall("PlaySound", handle, playType, fromTop);
}
inline RecordedCall StopSound(int handle) { return MakeCall("StopSound", handle); }
inline RecordedCall SelectMidiMode(int mode) { return MakeCall("SelectMidiMode", mode); }
inline RecordedCall SetMusicVolume(int level) { return MakeCall("SetMusicVolume", level); }
inline RecordedCall PlayMusic(int handle, int playType) {
  return MakeCall("PlayMusic", handle, playType);
}
inline RecordedCall StopMusic(int handle) { return MakeCall("StopMusic", handle); }

// ---- Picking calls out ----

// Accepts the calls of `name` whose first arguments are these values (of the same types).
template <typename... Args>
auto StartingWith(std::string_view name, const Args&... first) {
  // The head is built once by MakeCall, so the given values get the same types and conversions as
  // a full expected call; only the head's arguments are compared and later ones are ignored.
  // StartingWith("DrawBox", 0, 0) accepts DrawBox(0, 0, 1024, 768, ...) and DrawBox(0, 0, 10, 10,
  // ...) alike, but no DrawString at 0, 0.
  return [head = MakeCall(name, first...)](const RecordedCall& call) {
    // The size test runs first so that std::equal never reads past the end of a call with fewer
    // arguments than the head.
    return call.name == head.name && call.args.size() >= head.args.size() &&
           std::equal(head.args.begin(), head.args.end(), call.args.begin());
  };
}
// Accepts the calls of `name` made at (x, y): their first two arguments.
inline auto At(std::string_view name, int x, int y) { return StartingWith(name, x, y); }
// Accepts the texts drawn with an edge at (x, y) that read `text`, whatever their colours.
inline auto EdgedTextAt(int x, int y, std::string_view text) {
  // The text is held as a string_view, so the characters it views must outlive the returned
  // matcher; Text(2) is read only after At has matched, so the call is a DrawEdgedString with x
  // and y in place.
  return [x, y, text](const RecordedCall& call) {
    return At("DrawEdgedString", x, y)(call) && call.Text(2) == text;
  };
}

// The calls that `match` accepts, and their number.
template <typename Match>
std::vector<RecordedCall> Where(const std::vector<RecordedCall>& calls, Match match) {
  // Found calls keep their recorded order, so index 0 is the earliest match.
  std::vector<RecordedCall> found;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(found), match);
  return found;
}
template <typename Match>
int CountWhere(const std::vector<RecordedCall>& calls, Match match) {
  // count_if gives a difference type; the cast lets the result compare directly with int literals
  // in EXPECT_EQ.
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), match));
}

}  // namespace Call

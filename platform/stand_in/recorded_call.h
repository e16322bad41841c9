// One platform call as the recording platform keeps it: the call's name and its arguments as
// typed values, so that tests compare numbers as numbers and texts as texts. Text() gives the
// call's line in the harness's trace; both come from the same formatting, so a recorded call
// and a traced line never disagree.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace Platform {

// An argument of a recorded call. Colours are kept apart from plain integers, so that a
// colour compares only with a colour.
using CallArg = std::variant<int, Color, double, bool, std::string, BlendMode, Scaling>;

// How an argument of each type is recorded (the overloads pick the alternative).
inline CallArg ToCallArg(int value) { return CallArg(std::in_place_type<int>, value); }
inline CallArg ToCallArg(Color color) { return CallArg(std::in_place_type<Color>, color); }
inline CallArg ToCallArg(double value) { return CallArg(std::in_place_type<double>, value); }
inline CallArg ToCallArg(bool value) { return CallArg(std::in_place_type<bool>, value); }
inline CallArg ToCallArg(std::string_view text) {
  return CallArg(std::in_place_type<std::string>, text);
}
// Without these a string literal would become a flag (pointer to bool beats string_view).
inline CallArg ToCallArg(const char* text) { return ToCallArg(std::string_view(text)); }
inline CallArg ToCallArg(const std::string& text) { return ToCallArg(std::string_view(text)); }
inline CallArg ToCallArg(BlendMode mode) { return CallArg(std::in_place_type<BlendMode>, mode); }
inline CallArg ToCallArg(Scaling scaling) { return CallArg(std::in_place_type<Scaling>, scaling); }

// Appends an argument to a trace line as the trace has always written it: a space, then
// integers in decimal, colours as 0xRRGGBB, numbers with %g, flags as 1 or 0, texts in double
// quotes, modes by name.
void AppendCallArg(std::string& line, int value);
void AppendCallArg(std::string& line, Color color);
void AppendCallArg(std::string& line, double value);
void AppendCallArg(std::string& line, bool value);
void AppendCallArg(std::string& line, std::string_view text);
void AppendCallArg(std::string& line, BlendMode mode);
void AppendCallArg(std::string& line, Scaling scaling);

struct RecordedCall {
  std::string name;
  std::vector<CallArg> args;

  // The call's trace line, e.g. `DrawBox 0 0 1024 768 0x000000 1`.
  std::string Text() const;

  // The argument at `index`, which must be of the asked type (std::bad_variant_access
  // otherwise; std::out_of_range past the last argument).
  int Int(std::size_t index) const { return std::get<int>(args.at(index)); }
  Color ColorArg(std::size_t index) const { return std::get<Color>(args.at(index)); }
  double Number(std::size_t index) const { return std::get<double>(args.at(index)); }
  bool Flag(std::size_t index) const { return std::get<bool>(args.at(index)); }
  const std::string& Text(std::size_t index) const { return std::get<std::string>(args.at(index)); }
  BlendMode Mode(std::size_t index) const { return std::get<BlendMode>(args.at(index)); }

  friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
};

// A recorded call of `name` with the given arguments, each kept as the type it has.
template <typename... Args>
RecordedCall MakeCall(std::string_view name, const Args&... args) {
  return RecordedCall{std::string(name), {ToCallArg(args)...}};
}

// How a failing test shows a call: `DrawRotated(446, 317, 1.0, 0.0, 107, true, false)`, with
// each argument's type visible (1 and 1.0 differ, colours in hexadecimal, texts quoted).
void PrintTo(const RecordedCall& call, std::ostream* out);

}  // namespace Platform

// Recorded calls: the trace line's formatting and the readable form failing tests print.
#include "platform/stand_in/recorded_call.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace Platform {

void AppendCallArg(std::string& line, int value) {
  // Sixteen characters hold any 32-bit int, which needs at most 11 with its sign, so to_chars
  // cannot run out of room.
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  line += ' ';
  line.append(text, end);
}

void AppendCallArg(std::string& line, Color color) {
  char text[16];
  // The hex is zero-padded to at least six digits, so the colour 0xFF is written as " 0x0000ff".
  const int length = std::snprintf(text, sizeof text, " 0x%06x", static_cast<unsigned>(color));
  line.append(text, static_cast<std::size_t>(length));
}

void AppendCallArg(std::string& line, double value) {
  char text[32];
  // %g keeps six significant digits and drops a trailing ".0". So 1.0 is written " 1" and
  // 0.1234567 is written " 0.123457", and the trace does not tell 1 from 1.0.
  const int length = std::snprintf(text, sizeof text, " %g", value);
  line.append(text, static_cast<std::size_t>(length));
}

void AppendCallArg(std::string& line, bool value) { line += value ? " 1" : " 0"; }

void AppendCallArg(std::string& line, std::string_view text) {
  // Quote characters inside the text are written as they are, without escaping.
  line += " \"";
  line += text;
  line += '"';
}

void AppendCallArg(std::string& line, BlendMode mode) {
  // A value outside the three named modes appends nothing.
  switch (mode) {
    case BlendMode::None:
      line += " None";
      break;
    case BlendMode::Alpha:
      line += " Alpha";
      break;
    case BlendMode::Additive:
      line += " Additive";
      break;
  }
}

void AppendCallArg(std::string& line, Scaling scaling) {
  // Any value other than Integer is written as Fit.
  line += scaling == Scaling::Integer ? " Integer" : " Fit";
}

std::string RecordedCall::Text() const {
  std::string line = name;
  for (const CallArg& arg : args) {
    // The visitor picks the AppendCallArg overload that matches the alternative held; a
    // std::string argument goes to the string_view overload.
    std::visit([&line](const auto& value) { AppendCallArg(line, value); }, arg);
  }
  return line;
}

namespace {

// A number as the shortest text that reads back to it, with ".0" when it would pass for an
// integer. (snprintf and strtod rather than std::to_chars, which the browser build's standard
// library lacks for floating point.)
void PrintNumber(double value, std::ostream& out) {
  char text[32];
  // Tries 1 to 17 significant digits and stops at the first text that strtod reads back exactly;
  // 17 digits are enough for any double. Example: 0.1 stops at one digit with "0.1".
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  const std::string_view shown(text);
  out << shown;
  // ".0" is added only when the text has no point, exponent, "inf" or "nan". So 1.0 shows as
  // "1.0", and 1e20 shows as "1e+20", unchanged.
  if (shown.find_first_of(".eni") == std::string_view::npos) out << ".0";
}

struct ArgPrinter {
  std::ostream& out;
  void operator()(int value) const { out << value; }
  void operator()(Color color) const {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06x", static_cast<unsigned>(color));
    out << text;
  }
  void operator()(double value) const { PrintNumber(value, out); }
  void operator()(bool value) const { out << (value ? "true" : "false"); }
  void operator()(const std::string& text) const { out << '"' << text << '"'; }
  void operator()(BlendMode mode) const {
    std::string word;
    AppendCallArg(word, mode);
    // Reuses the trace's mode names without their leading space, giving "BlendMode::Alpha". An
    // unnamed mode appends nothing, so it prints "BlendMode::?".
    out << "BlendMode::" << (word.empty() ? std::string("?") : word.substr(1));
  }
  void operator()(Scaling scaling) const {
    out << (scaling == Scaling::Integer ? "Scaling::Integer" : "Scaling::Fit");
  }
};

}  // namespace

void PrintTo(const RecordedCall& call, std::ostream* out) {
  *out << call.name << '(';
  // The separator is empty before the first argument and ", " after it, so none trails the last
  // argument.
  const char* separator = "";
  for (const CallArg& arg : call.args) {
    *out << separator;
    std::visit(ArgPrinter{*out}, arg);
    separator = ", ";
  }
  *out << ')';
}

}  // namespace Platform

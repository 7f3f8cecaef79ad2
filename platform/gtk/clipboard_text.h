// The forms in which the list is offered on the clipboard, the same from the
// desktop module and from the keeper that outlives it.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <string>

namespace tressik {

enum class TextForm { kExactBytes, kValidUtf8 };

struct TextTarget {
  const char* name;
  TextForm form;
};

// The plain-text targets get the bytes exactly as the program gave them. The
// UTF-8 ones promise valid UTF-8 to whoever pastes, so there a byte that
// cannot be read as UTF-8 becomes a replacement mark.
inline constexpr TextTarget kTextTargets[] = {
    {"UTF8_STRING", TextForm::kValidUtf8}, {"text/plain;charset=utf-8", TextForm::kValidUtf8},
    {"text/plain", TextForm::kExactBytes}, {"STRING", TextForm::kExactBytes},
    {"TEXT", TextForm::kExactBytes},
};
inline constexpr std::size_t kTextTargetCount = sizeof kTextTargets / sizeof kTextTargets[0];

// `text` as it is served in `form`.
std::string TextInForm(const std::string& text, TextForm form);

// What a clipboard serves through GTK: the text, and what to do when another
// program takes the clipboard over (nothing when null).
struct ClipboardOffer {
  std::string text;
  void (*taken_over)() = nullptr;
};

// Makes `offer`, which must stay in place while it is served, the content of
// `clipboard` in every target of kTextTargets. False when GTK refused it.
bool OfferOnClipboard(GtkClipboard* clipboard, ClipboardOffer* offer);

}  // namespace tressik

#pragma once
#include <QString>

// Bodies written by people and by a language model, made safe to store, show, merge and print: an
// allow-list of text elements is kept, every other element is unwrapped (its text stays), script,
// style, frames and forms are dropped with what they hold, attributes are dropped except a link's
// web or mail address and a paragraph's alignment (a span's bold, italic or underline style, as
// Qt's rich-text editor writes them, becomes the element saying it), and a picture is kept only when embedded
// (a PNG or JPEG data address), so a printed or opened document fetches nothing.
namespace html_sanitiser {
QString clean(const QString& html);
} // namespace html_sanitiser

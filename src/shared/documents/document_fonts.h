#pragma once

#include <QString>

namespace tessaro::documents {

// The Roboto faces (regular, bold, italic, bold italic) compiled into the program, so
// documents print the same everywhere and offline, including "₹". Registers them with
// the application's font database on first use (needs a QGuiApplication) and returns
// the family name to set. An empty name means the faces could not be loaded; the
// painter then falls back to the default font.
QString documentFontFamily();

} // namespace tessaro::documents

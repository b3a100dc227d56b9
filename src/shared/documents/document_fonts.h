#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaro::documents {

// The faces compiled into the program, so that documents print the same everywhere and
// offline, whatever fonts the machine has: Roboto (regular, bold, italic, bold italic)
// for Latin text, figures and "₹", and a Noto UI face (regular and bold) for each of
// the Indian scripts names are written in: Devanagari, Bengali, Gujarati, Gurmukhi,
// Kannada, Malayalam, Oriya, Tamil and Telugu. The UI cut of Noto keeps the line height
// of Latin text, so a name in any script fits the rows laid out for Roboto.
struct BundledFace
{
    QString family;
    // The regular face's file, for looking up which characters it draws.
    QByteArray regularData;
};

// Registers every bundled face with the application's font database on first use
// (needs a QGuiApplication; call it on the UI thread before laying out elsewhere) and
// returns Roboto's family. An empty name means the faces could not be loaded; the
// painter then falls back to the default font.
QString documentFontFamily();

// Every bundled family, Roboto's first, in the order a character is looked for in
// them; registered as documentFontFamily() does. Empty when the faces could not be
// loaded.
const QList<BundledFace> &bundledFaces();

// The families of the Indian scripts' faces, as the font database names them once they
// are registered; known without registering them, so that the screens can list them
// before the faces are loaded.
QStringList scriptFamilies();

} // namespace tessaro::documents

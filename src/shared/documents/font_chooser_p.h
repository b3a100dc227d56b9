#pragma once

#include <optional>

#include <QList>
#include <QRawFont>
#include <QString>

#include "shared/documents/document_fonts.h"

namespace tessaro::documents::detail {

// Picks, character by character, the bundled face that draws a text, so that a name in
// an Indian script prints with its script's face whatever fonts the machine has and a
// character that no bundled face has is known, not drawn as a gap. It holds raw fonts,
// which belong to the thread they are made on: one chooser per layout run.
class FontChooser
{
public:
    FontChooser();

    // The family of a face (an index into bundledFaces()).
    QString family(int face) const;
    // The face that draws `character`, or none. `current` is the face of the character
    // before it in the same text (none at the start): marks, joiners, blanks and the
    // punctuation that every script uses stay with it when it draws them, so that a
    // word in one script is shaped as one piece.
    std::optional<int> faceFor(char32_t character, std::optional<int> current);

private:
    bool draws(int face, char32_t character);

    QList<BundledFace> _faces;
    QList<QRawFont> _raw;
};

} // namespace tessaro::documents::detail

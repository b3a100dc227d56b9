/*
 * Chooses, character by character, which bundled face draws it. faceFor keeps characters that draw
 * nothing on the current face (face 0 when there is none). It also keeps marks and Common or
 * Inherited script characters on the current face when that face draws them. Otherwise it takes
 * the first face, in bundledFaces() order, whose raw font supports the character. Each raw font is
 * loaded only when a face is first tested.
 */
#include "shared/documents/font_chooser_p.h"

#include <QChar>

namespace tessaro::documents::detail {

namespace {

// Characters that draw nothing of their own: joiners, the line separator, soft hyphens
// and variation selectors shape or break the text around them.
bool drawsNothing(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return (character >= 0xFE00 && character <= 0xFE0F) || (character >= 0xE0100 && character <= 0xE01EF);
    }
}

// True for combining marks and for characters of the Common or Inherited script, such as digits,
// blanks and shared punctuation.
bool followsItsBase(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return QChar::script(character) == QChar::Script_Common
               || QChar::script(character) == QChar::Script_Inherited;
    }
}

} // namespace

FontChooser::FontChooser()
    : _faces(bundledFaces())
    , _raw(_faces.size())
{}

QString FontChooser::family(int face) const
{
    return _faces.at(face).family;
}

bool FontChooser::draws(int face, char32_t character)
{
    QRawFont &raw = _raw[face];
    // A face whose data fails to load stays invalid, answers false, and is loaded again on the
    // next call.
    if (!raw.isValid())
        raw.loadFromData(_faces.at(face).regularData, 12, QFont::PreferNoHinting);
    return raw.isValid() && raw.supportsCharacter(character);
}

std::optional<int> FontChooser::faceFor(char32_t character, std::optional<int> current)
{
    if (_faces.isEmpty())
        return std::nullopt;
    // With no current face these go to face 0, even if that face has no glyph for them.
    if (drawsNothing(character))
        return current.value_or(0);
    if (current && followsItsBase(character) && draws(*current, character))
        return current;
    // First match wins, so the order of bundledFaces() decides between faces that both draw a
    // character.
    for (int face = 0; face < _faces.size(); ++face) {
        if (draws(face, character))
            return face;
    }
    return std::nullopt;
}

} // namespace tessaro::documents::detail

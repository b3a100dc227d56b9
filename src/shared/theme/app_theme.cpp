#include "shared/theme/app_theme.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>
#include <QToolTip>

#include "shared/documents/document_fonts.h"

namespace tessaro::theme {

namespace {

// Those of `preferred` this machine has, in their order; all of them when it has none,
// so that fontconfig chooses as it would. A family the machine lacks costs fontconfig a
// sort of every face, once for each script the first text needs, to find what would
// stand in for it; Qt then goes on down this list all the same.
QStringList installedFamilies(const QStringList &preferred)
{
    const QStringList onThisMachine = QFontDatabase::families();
    QStringList installed;
    for (const QString &family : preferred) {
        if (onThisMachine.contains(family, Qt::CaseInsensitive))
            installed.append(family);
    }
    return installed.isEmpty() ? preferred : installed;
}

} // namespace

void apply(QApplication &app)
{
    // Fusion draws the same on every platform, so the light theme looks as designed
    // also where the system style is dark.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, textPrimary);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, background);
    palette.setColor(QPalette::Text, textPrimary);
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::ButtonText, textPrimary);
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, primaryDark);
    palette.setColor(QPalette::PlaceholderText, textMuted);
    palette.setColor(QPalette::ToolTipBase, noticeBackground);
    palette.setColor(QPalette::ToolTipText, noticeText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    app.setPalette(palette);
    QToolTip::setPalette(palette);

    // A clean sans-serif where the platform offers one; the point sizes of the screens
    // are set against this base. The faces the documents bring for the Indian scripts
    // follow, so that a name typed in Hindi or Tamil shows also where the machine has
    // no font for it; they are registered after the first frame (registerBundledFaces).
    QFont font = app.font();
    QStringList families = installedFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Inter"),
                                              QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    families += documents::scriptFamilies();
    font.setFamilies(families);
    font.setPointSizeF(10);
    app.setFont(font);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace tessaro::theme

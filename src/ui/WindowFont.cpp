#include "ui/WindowFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>

namespace ui {

namespace {

// Qt's fixed-pitch flag is not trusted: a face counts only when its glyphs measure alike.
bool MeasuresFixed(const QFont& Font) {
    const QFontMetrics Metrics(Font);
    const int Width = Metrics.horizontalAdvance(QLatin1Char('M'));
    if (Width <= 0) return false;
    for (const QChar C : QStringLiteral("iW.l1 _"))
        if (Metrics.horizontalAdvance(C) != Width) return false;
    return true;
}

QString FixedFamilyFor(const QString& Family) {
    QFont Named(Family);
    if (MeasuresFixed(Named)) return Family;
    // Faces that look like the named one first, then whatever the system holds.
    QStringList Candidates{"Liberation Mono", "Cousine", "Consolas", "DejaVu Sans Mono",
                           "Lucida Console",  "Courier", "Noto Mono"};
    Candidates << QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    Candidates << QFontDatabase::families();
    for (const QString& Candidate : Candidates) {
        if (!QFontDatabase::hasFamily(Candidate) || QFontDatabase::isPrivateFamily(Candidate))
            continue;
        QFont Font(Candidate);
        if (MeasuresFixed(Font)) return Candidate;
    }
    return Family;
}

}  // namespace

QFont WindowFont() {
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont Font("MS Sans Serif");
    Font.setPixelSize(11);
    return Font;
}

QFont FixedPitchFont(const QString& Family) {
    // The fonts do not change while the program runs: each name is looked up once.
    static QHash<QString, QString> Chosen;
    auto Found = Chosen.find(Family);
    if (Found == Chosen.end()) Found = Chosen.insert(Family, FixedFamilyFor(Family));
    return QFont(*Found);
}

}  // namespace ui

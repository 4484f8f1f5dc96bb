/*
 * Works out where the help pages and the manuals lie from the executable's folder, and hands files
 * to the desktop. Every page path goes through DossierPagesAide, so a folder set once redirects
 * them all; the manuals' folder ignores that setting.
 */
#include "Aide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// Ends in exactly one slash even at the root, so callers can append names directly.
QString DossierExecutable() {
    QString dossier = QCoreApplication::applicationDirPath();
    if (!dossier.endsWith(QLatin1Char('/')))
        dossier += QLatin1Char('/');
    return dossier;
}

// An empty value means that no folder was set.
QString& dossierDefini() {
    static QString dossier;
    return dossier;
}

} // namespace

QString DossierPagesAide() {
    if (!dossierDefini().isEmpty())
        return dossierDefini();
    QString chemin = DossierExecutable() + QStringLiteral("aide/");
    // Only the first match is replaced, whatever its case; 9 is the length of "ravovazi/". So
    // /opt/ravovazi/bin/aide/ becomes /opt/ziruzu/bin/aide/.
    const qsizetype ancien = chemin.indexOf(QLatin1String("ravovazi/"), 0, Qt::CaseInsensitive);
    if (ancien >= 0)
        chemin.replace(ancien, 9, QStringLiteral("ziruzu/"));
    return chemin;
}

void DefinirDossierPagesAide(const QString& dossier) {
    dossierDefini() =
        dossier.isEmpty() || dossier.endsWith(QLatin1Char('/')) ? dossier : dossier + QLatin1Char('/');
}

QString FichierAide() {
    return DossierPagesAide() + QStringLiteral("index.html");
}

bool AideLivree() {
    return QFileInfo::exists(FichierAide());
}

QString PageAide(int contexte) {
    const QString page = DossierPagesAide() + QString::number(contexte) + QStringLiteral(".html");
    // Zero and negative contexts go to the contents page even if a file bears that number.
    return contexte > 0 && QFileInfo::exists(page) ? page : FichierAide();
}

void AfficherAide(int contexte) {
    if (AideLivree())
        OuvrirDocument(PageAide(contexte));
}

QString DossierAide() {
    const QString executable = DossierExecutable();
    // From /opt/ziruzu/bin/ the root is /opt/, giving /opt/ziruzu/kelmwin/kelm2016/aide/.
    const qsizetype position = executable.indexOf(QLatin1String("ziruzu"), 0, Qt::CaseInsensitive);
    const QString racine = position < 0 ? QStringLiteral("/") : executable.left(position);
    return racine + QStringLiteral("ziruzu/kelmwin/kelm") + QStringLiteral("2016") + QStringLiteral("/aide/");
}

void OuvrirDocument(const QString& chemin) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
}

bool LecteurPDFInstalle() {
    QProcess requete;
    requete.start(QStringLiteral("xdg-mime"),
                  {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    // Blocks the caller for up to three seconds; a command that cannot start, times out, crashes
    // or returns an error counts as no reader.
    if (!requete.waitForFinished(3000) || requete.exitStatus() != QProcess::NormalExit ||
        requete.exitCode() != 0)
        return false;
    return !QString::fromLocal8Bit(requete.readAllStandardOutput()).trimmed().isEmpty();
}

#include "Fichiers.h"

#include "EFichier.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QStringList NomsEnAutreCasse(const QDir& dossier, const QString& nom) {
    QStringList trouves;
    const auto entrees = dossier.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entree : entrees)
        if (entree != nom && entree.compare(nom, Qt::CaseInsensitive) == 0)
            trouves.append(entree);
    return trouves;
}

void Valider(QSaveFile& fichier, const QString& chemin) {
    if (!fichier.commit())
        throw EFichier::Echec(QStringLiteral("Impossible d'écrire"), chemin, fichier.errorString());
    Fichiers::RetirerAutresCasses(chemin);
}

void Ouvrir(QSaveFile& fichier, const QString& chemin) {
    if (!fichier.open(QIODevice::WriteOnly))
        throw EFichier::Echec(QStringLiteral("Impossible de créer"), chemin, fichier.errorString());
}

// The file `chemin` names, whatever the case of its name; `chemin` itself when there is none.
QString Resoudre(const QString& chemin) {
    const QFileInfo info(chemin);
    const QString trouve = Fichiers::TrouverFichier(info.absolutePath(), info.fileName());
    return trouve.isEmpty() ? chemin : trouve;
}

} // namespace

namespace Fichiers {

QString TrouverFichier(const QString& dossier, const QString& nom) {
    const QDir repertoire(dossier);
    if (QFileInfo(repertoire.filePath(nom)).isFile())
        return repertoire.filePath(nom);
    const QStringList autres = NomsEnAutreCasse(repertoire, nom);
    return autres.isEmpty() ? QString() : repertoire.filePath(autres.first());
}

void EcrireFichier(const QString& chemin, const QByteArray& contenu) {
    QSaveFile fichier(chemin);
    Ouvrir(fichier, chemin);
    if (fichier.write(contenu) != contenu.size())
        throw EFichier::Echec(QStringLiteral("Impossible d'écrire"), chemin, fichier.errorString());
    Valider(fichier, chemin);
}

void CopierFichierSansEcraser(const QString& demande, const QString& destination) {
    const QString action = QStringLiteral("Impossible de copier");
    const QString source = Resoudre(demande);
    QFile entree(source);
    if (!QFileInfo(source).isFile() || !entree.open(QIODevice::ReadOnly))
        throw EFichier::Echec(action, source, QStringLiteral("fichier introuvable ou illisible"));
    const QFileInfo cible(destination);
    if (!TrouverFichier(cible.absolutePath(), cible.fileName()).isEmpty())
        throw EFichier::Echec(action, source,
                              QStringLiteral("le fichier « ") + QDir::toNativeSeparators(destination) +
                                  QStringLiteral(" » existe déjà"));
    QSaveFile sortie(destination);
    Ouvrir(sortie, destination);
    for (;;) {
        const QByteArray bloc = entree.read(1 << 16);
        if (bloc.isEmpty()) {
            if (entree.error() != QFileDevice::NoError)
                throw EFichier::Echec(QStringLiteral("Impossible de lire"), source, entree.errorString());
            break;
        }
        if (sortie.write(bloc) != bloc.size())
            throw EFichier::Echec(QStringLiteral("Impossible d'écrire"), destination, sortie.errorString());
    }
    Valider(sortie, destination);
}

QString EmpreinteMD5(const QString& demande, CasseHexa casse) {
    const QString chemin = Resoudre(demande);
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EFichier::Echec(QStringLiteral("Impossible de lire"), chemin, fichier.errorString());
    QCryptographicHash empreinte(QCryptographicHash::Md5);
    if (!empreinte.addData(&fichier))
        throw EFichier::Echec(QStringLiteral("Impossible de lire"), chemin, fichier.errorString());
    const QString hexa = QString::fromLatin1(empreinte.result().toHex());
    return casse == CasseHexa::Majuscules ? hexa.toUpper() : hexa;
}

void RetirerAutresCasses(const QString& chemin) {
    const QFileInfo info(chemin);
    QDir dossier = info.absoluteDir();
    for (const QString& autre : NomsEnAutreCasse(dossier, info.fileName()))
        if (!dossier.remove(autre))
            throw EFichier::Echec(QStringLiteral("Impossible de remplacer"), dossier.filePath(autre));
}

} // namespace Fichiers

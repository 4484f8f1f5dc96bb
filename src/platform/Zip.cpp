/*
 * Collects file paths, then builds the archive in one go. Ecrire checks that the files exist,
 * reserves a temporary name in the target's folder, queues every file in libzip, lets zip_close do
 * the writing and finally renames the result over the target. Until that rename the previous
 * archive is untouched, and each failure leaves by an EFichier exception.
 */
#include "Zip.h"

#include "EFichier.h"
#include "Fichiers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

constexpr zip_uint32_t NiveauCompression = 9;

QString TexteErreur(int code) {
    zip_error_t erreur;
    zip_error_init_with_code(&erreur, code);
    // The message belongs to the error structure, so it is copied before zip_error_fini frees it.
    const QString texte = QString::fromLocal8Bit(zip_error_strerror(&erreur));
    zip_error_fini(&erreur);
    return texte;
}

// Lets an exception thrown between zip_open and zip_close drop the archive without writing
// anything.
struct FermerSansEcrire {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

} // namespace

void TArchiveZip::AjouterFichier(const QString& chemin) {
    // Entries carry the bare name only, so "a/Notes.txt" and "b/notes.TXT" would collide; the
    // comparison ignores case.
    const QString nom = QFileInfo(chemin).fileName();
    for (const QString& present : m_fichiers)
        if (QFileInfo(present).fileName().compare(nom, Qt::CaseInsensitive) == 0)
            throw EFichier::Echec(QStringLiteral("Impossible d'ajouter"), chemin,
                                  QStringLiteral("l'archive « ") + m_chemin +
                                      QStringLiteral(" » a déjà un fichier de ce nom"));
    m_fichiers.append(chemin);
}

void TArchiveZip::Ecrire() const {
    const QString action = QStringLiteral("Impossible de créer");
    const QString archiveZip = QStringLiteral("l'archive");
    // The failure of a write of the archive, said in French from the system's error number.
    const auto echecEcriture = [&](int erreur) {
        return EFichier::Echec(action, m_chemin, EFichier::RaisonEcriture(m_chemin, -1, erreur), archiveZip);
    };
    if (m_fichiers.isEmpty())
        throw EFichier::Echec(action, m_chemin, QStringLiteral("aucun fichier à archiver"), archiveZip);
    for (const QString& fichier : m_fichiers)
        if (!QFileInfo(fichier).isFile())
            throw EFichier::Echec(QStringLiteral("Impossible d'archiver"), fichier,
                                  QStringLiteral("fichier introuvable"));

    // A free name beside the archive; libzip creates the file there with the usual permissions.
    QString temporaire;
    {
        // The block ends the reservation: its destructor deletes the empty file, and only the name
        // goes on to zip_open.
        QTemporaryFile reserve(m_chemin + QStringLiteral(".XXXXXX"));
        // Cleared so that a number left by an earlier call is not reported as the cause.
        errno = 0;
        if (!reserve.open())
            throw echecEcriture(errno);
        temporaire = reserve.fileName();
    }

    int code = 0;
    std::unique_ptr<zip_t, FermerSansEcrire> archive(
        zip_open(QFile::encodeName(temporaire).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive)
        throw EFichier::Echec(action, m_chemin, TexteErreur(code), archiveZip);
    for (const QString& fichier : m_fichiers) {
        zip_error_t erreur;
        zip_error_init(&erreur);
        // Start 0 and length -1 mean the whole file. libzip reads it during zip_close, so the file
        // must stay in place until then.
        zip_source_t* source = zip_source_file_create(QFile::encodeName(fichier).constData(), 0, -1, &erreur);
        if (!source) {
            const QString texte = QString::fromLocal8Bit(zip_error_strerror(&erreur));
            zip_error_fini(&erreur);
            throw EFichier::Echec(QStringLiteral("Impossible d'archiver"), fichier, texte);
        }
        zip_error_fini(&erreur);
        const zip_int64_t index = zip_file_add(
            archive.get(), QFileInfo(fichier).fileName().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes the source over only when zip_file_add succeeds; after a failure
            // it is still ours to free.
            zip_source_free(source);
            throw EFichier::Echec(QStringLiteral("Impossible d'archiver"), fichier,
                                  QString::fromLocal8Bit(zip_strerror(archive.get())));
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     NiveauCompression) != 0)
            throw EFichier::Echec(action, m_chemin, QString::fromLocal8Bit(zip_strerror(archive.get())),
                                  archiveZip);
    }
    if (zip_close(archive.get()) != 0) {
        // Writing the archive failed: the system's error number says why (libzip keeps it).
        const zip_error_t* erreur = zip_get_error(archive.get());
        // Only a system-type error carries an errno; the other types pass 0.
        const int systeme = zip_error_system_type(erreur) == ZIP_ET_SYS ? zip_error_code_system(erreur) : 0;
        QFile::remove(temporaire);
        throw echecEcriture(systeme);
    }
    archive.release(); // closed and freed by zip_close

    if (std::rename(QFile::encodeName(temporaire).constData(), QFile::encodeName(m_chemin).constData()) !=
        0) {
        // Saved first, because removing the temporary file may change errno.
        const int erreur = errno;
        QFile::remove(temporaire);
        throw echecEcriture(erreur);
    }
    Fichiers::RetirerAutresCasses(m_chemin);
}

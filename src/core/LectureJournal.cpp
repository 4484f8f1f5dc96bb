/*
 * Holds the identifier of one reading, obtained from dmMain, and by table the keys noted under it.
 * Ouvrir closes the earlier reading and starts both afresh; Fermer gives up the identifier alone
 * and leaves the keys.
 */
#include "LectureJournal.h"

#include "UdmMain.h"

TLectureJournal::~TLectureJournal() {
    Fermer();
}

void TLectureJournal::Ouvrir() {
    Fermer();
    m_rangees.clear();
    if (dmMain)
        m_id = dmMain->OuvrirLecture();
}

void TLectureJournal::Noter(const QString& table, const QVariantList& cle) {
    QStringList& cles = m_rangees[table];
    const QString texte = Cle(cle);
    // A row noted twice keeps one entry: the values 12 and "A" give "12|A" both times.
    if (!cles.contains(texte))
        cles.append(texte);
}

void TLectureJournal::NoterGroupe(const QString& groupe, const QVariantList& cle) {
    Noter(TableGroupe(groupe), cle);
}

void TLectureJournal::Fermer() {
    if (m_id == 0)
        return;
    // Zeroed before the call, so that a second Fermer, such as the destructor's, returns at once.
    const quint64 id = m_id;
    m_id = 0;
    if (dmMain)
        dmMain->FermerLecture(id);
}

QString TLectureJournal::Cle(const QVariantList& valeurs) {
    QStringList textes;
    for (const QVariant& valeur : valeurs) {
        // CONCAT_WS leaves NULL out; the keys are numbers and texts, written as the server writes them.
        if (!valeur.isNull())
            textes.append(valeur.toString());
    }
    return textes.join(QLatin1Char('|'));
}

QString TLectureJournal::TableGroupe(const QString& groupe) {
    return QStringLiteral("groupe:") + groupe;
}

#include "LectureJournal.h"

#include "UdmMain.h"

#include <QDate>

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
    if (!cles.contains(texte))
        cles.append(texte);
}

void TLectureJournal::NoterGroupe(const QString& groupe, const QVariantList& cle) {
    Noter(TableGroupe(groupe), cle);
}

void TLectureJournal::Fermer() {
    if (m_id == 0)
        return;
    const quint64 id = m_id;
    m_id = 0;
    if (dmMain)
        dmMain->FermerLecture(id);
}

QString TLectureJournal::Cle(const QVariantList& valeurs) {
    QStringList textes;
    for (const QVariant& valeur : valeurs) {
        // CONCAT_WS leaves NULL out; numbers and texts as the server writes them.
        if (valeur.isNull())
            continue;
        textes.append(valeur.typeId() == QMetaType::QDate ? valeur.toDate().toString(Qt::ISODate)
                                                          : valeur.toString());
    }
    return textes.join(QLatin1Char('|'));
}

QString TLectureJournal::TableGroupe(const QString& groupe) {
    return QStringLiteral("groupe:") + groupe;
}

#pragma once

#include "LectureJournal.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>

// Logs as information a failure of the payment orders: the text followed by the exception's own.
void JournaliserEchecPaiements(const QString& texte, const std::exception& erreur,
                               const QString& emplacement);

// The payee of a manual payment by its type: 'B' a beneficiary, 'D' an addressee, 'O' the sundry
// creditors; a payment of another type has none. A query that shows it is the union of one member per
// type, which `membre` writes from the payee's expression, its join and the type.
QString UnionParDestinataire(
    const std::function<QString(const QString& raisonSociale, const QString& jointure, const QString& type)>&
        membre);

// One manual payment of the payment orders, on the yearly database: its detail (its establishment,
// liaison account, bordereau and order, payee, amount, reference and attachment count) and the
// correction of its attachment count, which nothing else carries.
class TdmOrdresDePaiement : public QObject {
    Q_OBJECT
public:
    explicit TdmOrdresDePaiement(QObject* owner = nullptr);

    QSqlQuery qrDetail;
    QSqlQuery qrUpdateNbPiecesJointes;

    // Reads the payment afresh into qrDetail, on its row; false when it is no longer there. The reading
    // EnregistrerNbPiecesJointes is checked against. A failure is logged and raised.
    bool DefinirRequeteEcranDetail(int paiement);
    QVariant ValeurDetail(const QString& champ) const;
    // Writes the payment's count in a journalled transaction of its own. Refused with EConcurrence when
    // another user changed the payment (or its bordereau) since DefinirRequeteEcranDetail read it; a
    // payment gone meanwhile raises an Exception that says so; a failure of the statements is logged. Every
    // failure is rolled back and raised.
    void EnregistrerNbPiecesJointes(int paiement, int nombre);

private:
    void MajNbPiecesJointes(int paiement, int nombre);

    TLectureJournal m_lecture; // the payment as DefinirRequeteEcranDetail last read it
};

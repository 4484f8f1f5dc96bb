#pragma once

#include "GrilleFeuillet.h"

#include <QHash>
#include <QObject>
#include <QSqlQuery>
#include <QString>

// The manual payments of the establishment gathered into payment orders, always on the yearly database
// (the general accounting's): the list of the window (payments in an order of an 'OP' bordereau, by payee
// type 'B', 'D' or 'O'), and the three queries of the printed history: the payments by liaison account,
// the number of orders of each account, and the recap per account.
class TdmHistoOrdresPaiement : public QObject {
    Q_OBJECT
public:
    explicit TdmHistoOrdresPaiement(QObject* owner = nullptr);
    ~TdmHistoOrdresPaiement() override;

    QSqlQuery qrHistoOrdres;
    QSqlQuery qrHistoOrdresRecap;
    QSqlQuery qrNbOrdre;

    // Reads the list afresh (what other users committed is read too). A failure is logged and raised;
    // the list is then closed.
    void DefinirRequeteGrilleVisuOrdres(const QString& etablissement);
    // The list's rows; nullptr while it is closed.
    TModeleGrilleFeuillet* Grille() const { return m_grille; }
    void FermerGrille();

    // The history's queries, read afresh; a failure is logged and raised.
    void RechercheReportHistoOrdres(const QString& etablissement);
    void RecupereNbOrdreParCompte(const QString& etablissement);
    void RechercheReportHistoOrdresRecap(const QString& etablissement);
    // The orders of each liaison account that qrNbOrdre read (COMPTE_CG_ID -> number of orders).
    QHash<int, qint64> OrdresParCompte();

private:
    void Ouvrir(QSqlQuery& requete, const QString& sql, const QString& etablissement, const QString& erreur,
                const char* methode);

    TModeleGrilleFeuillet* m_grille = nullptr;
};

#pragma once

#include "GrilleFeuillet.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>

// The manual payments of the establishment gathered into payment orders, always on the yearly database
// (the general accounting's): the list of the window (payments in an order of an 'OP' bordereau, by payee
// type 'B', 'D' or 'O'), and the two queries of the printed history: the payments by liaison account and
// the recap per account.
class TdmHistoOrdresPaiement : public QObject {
    Q_OBJECT
public:
    explicit TdmHistoOrdresPaiement(QObject* owner = nullptr);
    ~TdmHistoOrdresPaiement() override;

    QSqlQuery qrHistoOrdres;
    QSqlQuery qrHistoOrdresRecap;

    // Reads the list afresh (what other users committed is read too). A failure is logged and raised;
    // the list is then closed.
    void DefinirRequeteGrilleVisuOrdres(const QString& etablissement);
    // The list's rows; nullptr while it is closed.
    TModeleGrilleFeuillet* Grille() const { return m_grille; }
    void FermerGrille();

    // The history's queries, the payments read afresh, then the recap; a failure is logged and raised.
    void RechercheReportHistoOrdres(const QString& etablissement);
    void RechercheReportHistoOrdresRecap(const QString& etablissement);

private:
    void Ouvrir(QSqlQuery& requete, const QString& sql, const QString& etablissement, const QString& erreur,
                const char* methode, bool lectureFraiche);

    TModeleGrilleFeuillet* m_grille = nullptr;
};

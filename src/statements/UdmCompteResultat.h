#pragma once

#include "LectureJournal.h"
#include "UdmTavoModIB.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlQueryModel>
#include <QString>

// The figures of the income statement (piece "6"). Other units have classes of the same names for other
// documents: these live in the unit's namespace.
namespace UdmCompteResultat {

// How the class 6 and 7 accounts were balanced, from the year-end account's flags: RG1 not yet, RG2 by
// hand (by entries of the general accounting: the year's amounts are no longer in the accounts), RG3 by
// this application's closing entries (left out of the year's amounts).
enum class TModeSolde { RG1, RG2, RG3 };

// The type of the row that carries the year's self-financing capacity to the next year.
constexpr int TypeCaf = 999;

// Running totals of the amounts as the lines display them, for the year and for the previous year.
struct TTotaux {
    Montant N;
    Montant N1;

    void Ajouter(const Montant& n, const Montant& n1);
};

// A family's place on its page (0 the first) and the totals of its lines.
struct TFamille {
    int Rang = 0;
    TTotaux Totaux;
};

} // namespace UdmCompteResultat

// A previous year's amount as the entry dialog saves it.
struct TResultat {
    int TypeResultatId = 0;
    ::Montant Montant;
};

// The list of the previous year's result amounts (RAPPELS_RESULTATS) of the session establishment, one row
// per type computed from accounts: TYPE_RESULTAT_ID, CHARGEPRODUIT, GROUPE, LIGNE, MONTANT. The amount is
// shown as the application shows amounts, right-aligned.
class TListeRappels : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;

    enum TColonne { ColType, ColChargeProduit, ColGroupe, ColLigne, ColMontant };

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The stored amount of a row (0 for NULL).
    Montant MontantLigne(int ligne) const;
};

// The income statement, piece "6": a page of charges and a page of products, each listing the result
// families, types and sub-types of the reference layout with the year's amount (from the ledger, as the
// class 6 and 7 balance mode allows) and the previous year's (RAPPELS_RESULTATS), family and page
// totals, then the year's result and the self-financing capacity (CAF) or insufficiency (IAF) of both
// years. A complete print marks the piece printed, whatever the user's level, and copies the year's
// result figures into the next year's database. The module also maintains the previous year's amounts.
class TdmCompteResultat : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmCompteResultat(QObject* owner = nullptr);
    ~TdmCompteResultat() override;

    // The only entry of the document. With `apercu` it computes, previews, and after a print to a printer
    // marks the piece printed, commits, then copies the figures to the next year. Without, it computes in a
    // transaction of its own and commits, appends the CAF row, gives the rows in `lignes` and leaves the
    // report ready for a caller that prints it inside another report, marks the piece and copies the
    // figures itself (TransfererResultats). Failures are reported here and rolled back: false then, and
    // `lignes` empty.
    bool Initialiser(bool apercu, QList<TDonneesReportCptRes>* lignes = nullptr);

    // Copies the figures of the last computation (its CAF row included) into the next year's database,
    // where they become the previous year's amounts; nothing in mode RG2, whose year's amounts are not
    // computed. The copy reports its own failures.
    void TransfererResultats();

    UdmCompteResultat::TModeSolde ModeSolde() const { return m_mode; }
    const QList<TDonneesReportCptRes>& Lignes() const { return m_lignes; }
    Montant ResultatN() const { return m_resultatN; }
    Montant ResultatN1() const { return m_resultatN1; }
    Montant CafN() const { return m_cafN; }
    Montant CafN1() const { return m_cafN1; }

    // ---- The previous year's amounts

    // The list of the previous year's amounts, reloaded: the reading MajRappel is checked against.
    TListeRappels* OuvrirRappels();
    TListeRappels* Rappels() const { return qrGrilleVisu; }
    // A row at 0 for every type computed from accounts that has none, after a fresh read; each
    // insertion stands by itself (no transaction of the session's).
    void CreerRappelsManquants();
    // The previous year's amount of a type, saved at once in a journalled transaction of its own; refused
    // with EConcurrence when another user changed or deleted a row of the list since OuvrirRappels. A
    // failure is rolled back and raised.
    void MajRappel(const TResultat& resultat);

private:
    // Pipeline ppJITCptResultat: the field of the row at `index`.
    QVariant ppJITCptResultatGetFieldValue(int index, const QString& champ) const;

    // ---- Computation (UdmCompteResultatCalculs.cpp)
    void LireModeSolde();
    void CalculerLignes();
    void AjouterLigneCAF();

    // ---- Report (UdmCompteResultatRapport.cpp)
    void ConstruireRapport();
    void ConstruireEnteteTableau();
    void ConstruireLignes();
    void ConstruireTotaux();
    void ConstruirePied();
    void LierPipeline();
    const TDonneesReportCptRes* LigneCourante(const TEtatImpression& etat) const;
    void ppBandeEnteteYBeforePrint(const TEtatImpression& etat);

    TListeRappels* qrGrilleVisu;
    TLectureJournal m_lecture; // the list as OuvrirRappels last read it

    QList<TDonneesReportCptRes> m_lignes;
    UdmCompteResultat::TModeSolde m_mode = UdmCompteResultat::TModeSolde::RG1;
    Montant m_resultatN;
    Montant m_resultatN1;
    Montant m_cafN;
    Montant m_cafN1;
    // Per page ("1" charges, "2" products) and family, and per page, the totals as displayed.
    QHash<QPair<QString, int>, UdmCompteResultat::TFamille> m_familles;
    QHash<QString, UdmCompteResultat::TTotaux> m_totauxPages;

    // The page being laid out is the products page.
    bool m_pageProduits = false;
};

#pragma once

#include "LectureJournal.h"
#include "UdmTavoModIB.h"

#include <QDate>
#include <QList>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>

// One period of occupation of a staff lodging (LOGEMENTS), as the entry dialog writes it.
struct TConsommation {
    int Identifiant = -1; // -1 until inserted
    int Numero = 0;
    QString Beneficiaire;
    QString QualiteBeneficiaire;
    QDate DebutOccupation;
    QDate FinOccupation;
    Montant Consommations;
    int NatureConcession = 1; // 1 NAS, 2 US, 3 COP, 4 L
    Montant Allocations;      // for nature 1 only
    QString Remboursement;

    // What exceeds the allocations of a concession by absolute necessity of service.
    Montant Depassement() const;
};

// The list window's rows: LOGEMENT_ID, NUMERO, BENEFICIAIRE, DEBUT_OCCUPATION, FIN_OCCUPATION,
// CONSOMMATIONS (shown as an amount), NATURE_CONCESSION, ALLOCATIONS, REMBOURSEMENT, QUALITE_BENEFICIAIRE.
class TListeLogements : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;

    enum TColonne {
        ColId,
        ColNumero,
        ColBeneficiaire,
        ColDebut,
        ColFin,
        ColConsommations,
        ColNature,
        ColAllocations,
        ColRemboursement,
        ColQualite
    };

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The row as an entry.
    TConsommation Consommation(int ligne) const;
};

// Piece "20", the consumptions of the staff lodgings: for each lodging the establishment declares
// (ORDANELS.LOGEMENTS_OCCUPES, numbered from 1) and each period of its occupation, the beneficiary, the
// consumptions, the kind of concession, and for a concession by absolute necessity of service the
// allocations and their excess; the reimbursement's references. Printed only once every declared lodging
// has an entry; marked printed after a complete print to a printer at full rights.
class TdmEtatConso : public TdmTavoModIB {
    Q_OBJECT
public:
    // The four kinds of concession, in the order of their codes.
    static const QStringList NaturesConcession;

    explicit TdmEtatConso(QObject* owner = nullptr);
    ~TdmEtatConso() override;

    // The Ordanel's entries after a fresh read, by lodging, start and beneficiary: the reading a change or a
    // deletion is checked against.
    TListeLogements* ChargerGrille();
    TListeLogements* Liste() const { return qrGrilleVisu; }

    // No other period of the same lodging (any entry but `id`; 0 for a new one) meets the period, bounds
    // included.
    bool DatesLibres(int numero, int id, const QDate& debut, const QDate& fin);
    // Deletes an entry in a journalled transaction of its own; a failure is rolled back and reported. Refused
    // with EConcurrence when another user changed or deleted an entry of the list since ChargerGrille.
    void Delete(int id);
    // Writes an entry in a journalled transaction of its own: a new one is inserted and receives its
    // identifier; a change is refused with EConcurrence when another user changed or deleted an entry of
    // the list since ChargerGrille. A failure is rolled back and raised, the entry as it was given.
    void Enregistrer(TConsommation& consommation);

    // The only entry of the document, in one journalled transaction from the read to the marking. With
    // `apercu` it previews and, after a complete print to a printer at full rights, marks the piece printed;
    // without, the report is left ready for a caller that prints it inside another report, and nothing is
    // marked. A failure is rolled back and raised again.
    void Imprimer(bool apercu);

    // The entries of the last preparation, in the document's order.
    const QList<TConsommation>& Lignes() const { return m_lignes; }

private:
    void Inserer(TConsommation& consommation);
    void Modifier(const TConsommation& consommation);
    QList<TConsommation> LireConsommations();
    QVariant ppJITConsommationsGetFieldValue(int index, const QString& champ) const;
    void ConstruireRapport();
    void ConstruireColonnes(TConteneurElements& bande, Longueur haut, Longueur hauteur,
                            const QString& prefixe);

    TLectureJournal m_lecture; // the list's entries as ChargerGrille last read them
    TListeLogements* qrGrilleVisu;
    QList<TConsommation> m_lignes;
    TEtiquette* m_du = nullptr;
    TEtiquette* m_au = nullptr;
};

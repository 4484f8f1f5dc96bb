#pragma once

#include "LectureJournal.h"
#include "TypeDefs.h"
#include "UdmTavoModIB.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One active value held by the accounting agent (VALEURS_ACTIVES), as the entry dialog keeps it until the
// count is saved; its state (TItemUpdatable::Modified) is one of EtatLigne.
class TValeurActive : public TItemUpdatable {
public:
    TValeurActive(int identifiant, QString libelle, const ::Montant& montant, unsigned char etat);

    int Identifiant() const { return m_identifiant; } // 0 until stored
    const QString& Libelle() const { return m_libelle; }
    ::Montant Montant() const { return m_montant; }
    // A stored value whose label or amount changes becomes a changed one.
    void SetLibelle(const QString& libelle);
    void SetMontant(const ::Montant& montant);

private:
    void Modifier();

    int m_identifiant;
    QString m_libelle;
    ::Montant m_montant;
};

// One inactive-value account of the ledger with its balance, debit minus credit.
struct TValeurInactive {
    int CompteId = 0;
    QString Numero;
    QString Libelle;
    ::Montant Montant;
};

// One denomination of the cash layout of the installation (euros, or overseas francs when CodeMetropole is
// 'T'), with the count stored for the session establishment, if any.
struct TNumeraire {
    int Id = 0;
    QChar BilletPiece; // 'B' note, 'P' coin
    ::Montant ValeurUnitaire;
    std::optional<int> Nombre;
    QString Libelle; // the currency's name as the installation stores it
};

// The count of one denomination as the entry dialog saves it.
struct TComptage {
    int NumeraireId = 0;
    bool Stocke = false; // a PVCAISSE row exists for it
    int Nombre = 0;
    ::Montant ValeurUnitaire;
};

// Piece "15", the minutes of the cash and portfolio count at 31 December: the cash counted note by note and
// coin by coin, which only the agency enters and which must equal the cash balance of the establishments it
// keeps (annex budgets excepted); the active values the agent holds, entered by hand; the inactive values
// of the ledger. An attached establishment prints the piece without quantities, its own cash balance beside
// the first line. A complete print to a printer at full rights marks the piece printed.
class TdmPVCaisse : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmPVCaisse(QObject* owner = nullptr);
    ~TdmPVCaisse() override;

    // The only entry of the document. False, preparing nothing, when the session establishment is its
    // agency and its stored count does not equal its cash balance (or none is stored). With `apercu` it
    // previews and, after a complete print to a printer at full rights, marks the piece in a journalled
    // transaction of its own; without, it leaves the report ready for a caller that prints it inside another
    // report and marks nothing. Failures rise to the caller (the marking's rolled back).
    bool Initialiser(bool apercu);

    // ---- The entry dialog's data

    // The session establishment keeps the agency's cash: it is its own agency.
    static bool EstAgence();
    // The layout's denominations, notes then coins by decreasing value, with the session's stored counts.
    QList<TNumeraire> SelectNumeraires();

    // The working copy of the active values: loaded from the stored ones, changed by the dialog, written by
    // Enregistrer. Empty for the complete edition.
    QList<TValeurActive> ListeValeursActives;
    // Appends the stored values of the session establishment (as stored) after a fresh read.
    void ChargerValeursActives();
    // The count as the entry dialog shows it, read for the dialog that saves it: the layout's denominations
    // with the stored counts, and the working copy of the active values loaded afresh. The reading
    // Enregistrer is checked against.
    QList<TNumeraire> LireComptage();
    // The rows of the dialog's grid: the item's index in the list, its label and its amount as shown, for
    // every item not deleted.
    QList<QStringList> LignesValeursActives() const;

    enum class TEnregistrement { Enregistre, Desequilibre };
    // Stores the count and the active values in one journalled transaction when the count's total equals
    // the cash balance, which `solde` receives as read then; Desequilibre otherwise, with nothing written.
    // Refused with EConcurrence when another user changed or deleted a stored count or an active value
    // since the last LireComptage. A failure is rolled back and raised again, the working copy as it was.
    TEnregistrement Enregistrer(const QList<TComptage>& comptages, ::Montant& solde);

    void AjouterNumeraire(int numeraireId, int nombre);
    void MajNumeraire(int numeraireId, int nombre);
    void AjouterValeurActive(const TValeurActive& valeur);
    void MajValeurActive(const TValeurActive& valeur);
    void SupprimerValeurActive(int identifiant);

    // ---- What the last preparation read
    const QList<TValeurInactive>& ListeValeursInactives() const { return m_valeursInactives; }
    ::Montant TotalValeursActives() const { return m_totalActives; }
    ::Montant TotalValeursInactives() const { return m_totalInactives; }
    ::Montant SoldeCrediteur863() const { return m_solde863; }

private:
    // One establishment named beside the cash lines.
    struct TCaisseEtablissement {
        QString Libelle; // number - name
        ::Montant Solde;
    };
    // One line of the portfolio: an active or an inactive value, or the empty line of a kind without any.
    struct TLigneValeur {
        QChar Genre; // 'A' active, 'I' inactive
        QString Libelle;
        QString Numero;
        std::optional<::Montant> Montant;
    };

    void LireValeursActives(QList<TLigneValeur>& lignes);
    void LireValeursInactives(QList<TLigneValeur>& lignes);
    void LireCaisses();
    void PreparerTitres();

    QVariant ppBDENumerairesGetFieldValue(int index, const QString& champ) const;
    QVariant ppJITValeursGetFieldValue(int index, const QString& champ) const;
    void ConstruireRapport();
    void ConstruireRapportValeurs();
    void ppBandeEnteteYBeforePrint(const TEtatImpression& etat);
    void ppBandeDetailYBeforePrint(const TEtatImpression& etat);

    TLectureJournal m_lecture; // the count and the active values as LireComptage last read them
    QList<TNumeraire> m_numeraires;
    QList<TLigneValeur> m_valeurs;
    QList<TValeurInactive> m_valeursInactives;
    QList<TCaisseEtablissement> m_caisses;
    ::Montant m_totalActives;
    ::Montant m_totalInactives;
    ::Montant m_solde863;
    bool m_agence = false;
    bool m_francs = false;

    // Running while the cash lines are laid out: their total as displayed, and the next establishment.
    ::Montant m_totalNumeraire;
    int m_caisseSuivante = 0;

    // The portfolio part: a document of its own with the common header.
    std::unique_ptr<TdmTavoModIB> m_portefeuille;
    TEtiquette* m_quantite = nullptr;
    TEtiquette* m_devise = nullptr;
    TEtiquette* m_montantLigne = nullptr;
    TEtiquette* m_etablissement = nullptr;
    TEtiquette* m_soldeEtablissement = nullptr;
    TEtiquette* m_totalPied = nullptr;
    TEtiquette* m_libelle531 = nullptr;
    TMemo* m_renvoi = nullptr;
    TMemo* m_caisseAgence = nullptr;
};

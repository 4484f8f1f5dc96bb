#pragma once

#include "UdmTavoModIB.h"

// One document of the complete edition, in the list's order.
struct TEditComplete {
    int Id = 0;        // PIECE_TAVO_ID
    QString Selection; // "Oui", "Non" or empty (a blocked document)
    QString Libelle;
    QString DejaEdite;   // "Oui" when already marked printed
    QString Observation; // what the readiness check found
    bool Selectionnable = false;
    QString Numero; // empty for the general schedule

    bool Selectionne() const { return Selection == QLatin1String("Oui"); }
};

// The complete edition's list: every document offered in the installation's order, whether it was
// printed, its readiness (some observations block it), the user's selection and its rules, and the
// marking of the documents once the combined report went to the printer.
class TdmEdition : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmEdition(QObject* owner = nullptr);
    ~TdmEdition() override;

    // Reloads the list and checks each document unless `conserver` (the list is then kept as the last
    // edition left it); commits what the checks wrote (the purge of zero-balance inventories). A failure
    // is logged, rolled back and raised.
    void RemplirGrille(bool conserver);
    // The readiness of one document: an observation, blocking or not; empty when ready.
    void ControlerPiece(const QString& numero, bool& bloquant, QString& observation);
    // Marks printed the selected documents (and the developments of "18" and "19") when the user has full
    // rights; each marked document is then deselected and shown as printed. A failure is reported and
    // rolled back; the list is left as it was.
    void MajFlagEditePiece();
    static bool ExisteImmobilisations();

    QList<TEditComplete>& Liste() { return m_liste; }
    // The selection rules of the list: toggles document `index`, then applies the rules of the fixed-asset
    // table and of the hand-over minutes to the rows next to it. False when the document is not selectable.
    bool Basculer(int index);
    void SelectionnerTout(bool selectionner);
    bool EditionPossible() const;

private:
    QList<TEditComplete> m_liste;
};

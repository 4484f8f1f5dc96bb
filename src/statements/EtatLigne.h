#pragma once

#include <QList>

// The update state of a row that an entry screen edits in memory before it saves them all: the save
// inserts the new rows, updates the changed ones, deletes the deleted ones and leaves the stored ones
// alone, each written row going back to stored.
enum TEtatLigne : unsigned char { elNouvelle = 0, elSupprimee = 1, elModifiee = 2, elEnregistree = 3 };

// The user changed the row: a stored row becomes changed, a new one stays new.
template <class TLigne> void MarquerModifiee(TLigne& ligne) {
    if (ligne.Etat == elEnregistree)
        ligne.Etat = elModifiee;
}

// Writes the rows in list order (Identifiant -1 for a row never stored): `inserer` stores a new row and
// answers its identifier, `modifier` rewrites a changed row, `supprimer` deletes a stored row by its
// identifier. A deleted row that was never stored writes nothing. The caller works on a copy of its rows
// and keeps the copy only once the transaction is committed, so that a failed save leaves its rows as
// the user left them.
template <class TLigne, class Inserer, class Modifier, class Supprimer>
void EnregistrerLignes(QList<TLigne>& lignes, Inserer inserer, Modifier modifier, Supprimer supprimer) {
    for (TLigne& ligne : lignes) {
        switch (ligne.Etat) {
        case elNouvelle:
            ligne.Identifiant = inserer(ligne);
            ligne.Etat = elEnregistree;
            break;
        case elSupprimee:
            if (ligne.Identifiant > 0)
                supprimer(ligne.Identifiant);
            break;
        case elModifiee:
            modifier(ligne);
            ligne.Etat = elEnregistree;
            break;
        case elEnregistree:
            break;
        }
    }
    // Deleted rows are gone once written.
    lignes.removeIf([](const TLigne& ligne) { return ligne.Etat == elSupprimee; });
}

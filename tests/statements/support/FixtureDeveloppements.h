#pragma once

#include "FixtureComptable.h"
#include "TypeDefs.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

// What the tests of the developments (pieces 18 and 19) build on an establishment of their own with its
// year-end account: reference-plan accounts with their codes, the establishment's accounts, movements
// balanced on its bank account, saved developments and ticket developments, the printed states, and the
// session user. Entrer() makes the establishment the session's once the data is written.
class FixtureDeveloppements {
public:
    static constexpr int Admin = 1;   // every action in full rights
    static constexpr int Lecteur = 2; // every action read-only

    FixtureDeveloppements();
    ~FixtureDeveloppements();

    FixtureComptable f;
    QString etab;
    int ordanel = 0;

    void Entrer() { f.Entrer(etab); }
    // The session user, given the establishment with the profile of the same number (the demo's), and
    // that profile's rights. After Entrer().
    void Utilisateur(int id);

    int Reference(const char* numero, const QStringList& fonctions = {},
                  const QStringList& autorisations = {}) {
        return f.CompteReference(QString::fromLatin1(numero), fonctions, autorisations);
    }
    int Compte(const char* numero, int reference, bool subdivision = false) {
        return f.Compte(etab, QString::fromLatin1(numero), reference, subdivision);
    }
    // An entry on the account balanced on the bank account; 'BE' for an opening entry.
    void Mouvement(int compte, const char* debit, const char* credit, const char* origine = "OD");

    struct Operation {
        int annee;
        const char* libelle;
        const char* debit;
        const char* credit;
    };
    // A balance development of one account (or, with `compte` 0, of the grouped reference account).
    int Developpement(int compte, int reference, bool edite, std::initializer_list<Operation> operations,
                      const char* etatJointDebit = "0", const char* etatJointCredit = "0");
    struct Ticket {
        const char* nature;
        int nombre;
        const char* valeur;
    };
    int DeveloppementTitre(int compte, bool edite, std::initializer_list<Ticket> tickets);

    // EDITE of a development (table DEVELOPPEMENTS or DEVELOPPEMENTS_TITRES).
    QString Edite(int developpement, bool titres = false);
    // EDITEE of a piece of the establishment's year-end account, or set it.
    QString PieceEditee(const char* numero);
    void MarquerPiece(const char* numero, bool editee);
    int Nombre(const QString& sql);

private:
    int m_banque = 0;
    std::unique_ptr<TUser> m_utilisateur;
};

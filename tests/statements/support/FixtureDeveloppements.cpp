/*
 * Builds accounting data for one new establishment straight in the database, then reads back or
 * sets the flags that printing changes. The constructor creates the establishment, its ordanel and
 * a bank account, and the other methods rely on those three: entries are balanced on the bank
 * account, and piece flags are looked up by ordanel. Methods that create a development return its
 * id, which Edite takes to read its flag.
 */
#include "FixtureDeveloppements.h"

#include "UGlobals.h"

// The establishment row is written first because the ordanel and the account are both created for
// it. Account 515 is kept as the counterpart of every entry made by Mouvement.
FixtureDeveloppements::FixtureDeveloppements() : etab(FixtureComptable::NouvelEtablissement()) {
    f.Etablissement(etab, etab);
    ordanel = f.CreerOrdanel(etab);
    m_banque = Compte("515", Reference("515"));
}

FixtureDeveloppements::~FixtureDeveloppements() {
    // The global is cleared only when it points to this fixture's own user, which is destroyed
    // right after this body and would leave it dangling.
    if (UtilisateurCourant == m_utilisateur.get())
        UtilisateurCourant = nullptr;
    // A transaction still open at this point is rolled back, so it does not carry over to whatever
    // uses the connection next.
    if (dmMain && dmMain->EnTransaction())
        dmMain->RollbackTrans();
}

// The count makes repeated calls for the same user harmless: the access row is inserted only when
// there is none. In the insert, :U serves as both user and profile number, so id 2 gets profile 2.
void FixtureDeveloppements::Utilisateur(int id) {
    // The demo users' profiles bear their numbers; the user is given the establishment.
    if (Nombre(
            QStringLiteral("SELECT COUNT(*) FROM ACCEDE WHERE ETABLISSEMENT_ID = :E AND UTILISATEUR_ID = %1")
                .arg(id)) == 0)
        f.Executer(
            QStringLiteral(
                "INSERT INTO ACCEDE (UTILISATEUR_ID, ETABLISSEMENT_ID, PROFIL_ID) VALUES (:U, :E, :U)"),
            {{QStringLiteral("U"), id}, {QStringLiteral("E"), etab}});
    // This assignment destroys the user of an earlier call, so the global must be set again below,
    // once the rights are loaded.
    m_utilisateur = std::make_unique<TUser>(id, QStringLiteral("ESSAI"), QString());
    m_utilisateur->ChargerDroits();
    UtilisateurCourant = m_utilisateur.get();
}

// The bank line takes the same amounts with the sides swapped: a debit of 100 and credit of 0 on
// the account gives 0 and 100 on the bank, so both sides total 100.
void FixtureDeveloppements::Mouvement(int compte, const char* debit, const char* credit,
                                      const char* origine) {
    f.Ecriture(etab, QString::fromLatin1(origine),
               {{compte, M(debit), M(credit)}, {m_banque, M(credit), M(debit)}});
}

// Exactly one of the two account columns is filled. With compte 12 the reference is ignored and
// stored as NULL; with compte 0 the account is NULL and the reference is stored.
int FixtureDeveloppements::Developpement(int compte, int reference, bool edite,
                                         std::initializer_list<Operation> operations,
                                         const char* etatJointDebit, const char* etatJointCredit) {
    const int id = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("DEVELOPPEMENTS"),
              {{QStringLiteral("DEVELOPPEMENT_ID"), id},
               {QStringLiteral("COMPTE_CG_ID"), compte ? QVariant(compte) : QVariant()},
               {QStringLiteral("COMPTE_REFERENCE_ID"), compte ? QVariant() : QVariant(reference)},
               {QStringLiteral("ETABLISSEMENT_ID"), etab},
               {QStringLiteral("EDITE"), edite ? QStringLiteral("O") : QStringLiteral("N")},
               {QStringLiteral("ETAT_JOINT_DEBIT"), QString::fromLatin1(etatJointDebit)},
               {QStringLiteral("ETAT_JOINT_CREDIT"), QString::fromLatin1(etatJointCredit)}});
    // The lines come after their parent because they carry its id. Labels are read as UTF-8 so
    // that they can hold accents, while amounts are plain Latin-1 text.
    for (const Operation& operation : operations)
        f.Inserer(QStringLiteral("LIGNES_DEVELOPPEMENTS"),
                  {{QStringLiteral("LIGNE_DEVELOPPEMENT_ID"), FixtureComptable::NouvelId()},
                   {QStringLiteral("DEVELOPPEMENT_ID"), id},
                   {QStringLiteral("ANNEE_EXERCICE"), operation.annee},
                   {QStringLiteral("LIBELLE"), QString::fromUtf8(operation.libelle)},
                   {QStringLiteral("DEBIT"), QString::fromLatin1(operation.debit)},
                   {QStringLiteral("CREDIT"), QString::fromLatin1(operation.credit)}});
    return id;
}

// Count and unit value are stored as given for each ticket; no total is computed here.
int FixtureDeveloppements::DeveloppementTitre(int compte, bool edite, std::initializer_list<Ticket> tickets) {
    const int id = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("DEVELOPPEMENTS_TITRES"),
              {{QStringLiteral("DEVELOPPEMENT_TITRE_ID"), id},
               {QStringLiteral("COMPTE_CG_ID"), compte},
               {QStringLiteral("EDITE"), edite ? QStringLiteral("O") : QStringLiteral("N")}});
    for (const Ticket& ticket : tickets)
        f.Inserer(QStringLiteral("LIGNES_DEVELOPPEMENTS_TITRES"),
                  {{QStringLiteral("LIGNE_DEVELOPPEMENT_TITRE_ID"), FixtureComptable::NouvelId()},
                   {QStringLiteral("DEVELOPPEMENT_TITRE_ID"), id},
                   {QStringLiteral("NATURE"), QString::fromUtf8(ticket.nature)},
                   {QStringLiteral("NOMBRE"), ticket.nombre},
                   {QStringLiteral("VALEUR_UNITAIRE"), QString::fromLatin1(ticket.valeur)}});
    return id;
}

QString FixtureDeveloppements::Edite(int developpement, bool titres) {
    return f
        .Valeur(titres ? QStringLiteral(
                             "SELECT EDITE FROM DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID = :ID")
                       : QStringLiteral("SELECT EDITE FROM DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = :ID"),
                {{QStringLiteral("ID"), developpement}})
        .toString();
}

QString FixtureDeveloppements::PieceEditee(const char* numero) {
    return f
        .Valeur(QStringLiteral(
                    "SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN PIECES_TAVO P"
                    " ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID WHERE EP.ORDANEL_ID = :O AND P.NUMERO = :N"),
                {{QStringLiteral("O"), ordanel}, {QStringLiteral("N"), QString::fromLatin1(numero)}})
        .toString();
}

// Only an existing row is changed: a piece that has none for this ordanel is not added.
void FixtureDeveloppements::MarquerPiece(const char* numero, bool editee) {
    f.Executer(QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = :E WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID ="
                              " (SELECT PIECE_TAVO_ID FROM PIECES_TAVO WHERE NUMERO = :N)"),
               {{QStringLiteral("E"), editee ? QStringLiteral("O") : QStringLiteral("N")},
                {QStringLiteral("O"), ordanel},
                {QStringLiteral("N"), QString::fromLatin1(numero)}});
}

// Binds :E to the fixture's establishment, so the query passed in should filter through that
// placeholder.
int FixtureDeveloppements::Nombre(const QString& sql) {
    return f.Valeur(sql, {{QStringLiteral("E"), etab}}).toInt();
}

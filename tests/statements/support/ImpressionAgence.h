#pragma once

#include "../../report/support/ImprimanteEnregistreuse.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"

#include <memory>

// The demo agency's pieces printed by a demo user on the recording printer: the tests of their marking.
class ImpressionAgence : public TestAvecBase {
protected:
    void TearDown() override { UtilisateurCourant = nullptr; }

    // Every piece unmarked, the agency entered, the demo user `id` (1 ADMIN, full rights; 2 LECTEUR,
    // read-only) the session's, and the printer's answer to the next job.
    void Preparer(int id, TResultatImpression::TEtat issue) {
        f.Executer(QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'N'"));
        f.Entrer(QStringLiteral("0690001A"));
        utilisateur = std::make_unique<TUser>(id, QStringLiteral("ESSAI"), QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
        imprimante.imprimante().reponse = {issue, {}};
        imprimante.imprimante().travaux.clear();
    }
    // The agency's printed flag of the piece: "O" or "N".
    QString Editee(const QString& numero) {
        return f
            .Valeur(
                QStringLiteral(
                    "SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN ORDANELS O ON O.ORDANEL_ID = EP.ORDANEL_ID"
                    " JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = :N"
                    " WHERE O.ETABLISSEMENT_ID = '0690001A'"),
                {{QStringLiteral("N"), numero}})
            .toString();
    }

    FixtureComptable f;
    TInstallationImprimante imprimante;
    std::unique_ptr<TUser> utilisateur;
};

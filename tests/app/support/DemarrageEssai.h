#pragma once

#include "MainForm.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QString>

#include <memory>

// The program's start on the test server as ADMIN, entering `etablissement`: the central module, then the
// main window whose creation opens the session, the login and the choice of the establishment answered.
// The questions of a first entry are the caller's to answer.
inline void DemarrerEnAdmin(std::unique_ptr<TdmMain>& central, std::unique_ptr<TMainForm>& fenetre,
                            const QString& etablissement) {
    central = std::make_unique<TdmMain>();
    central->dmMainCreate();
    fenetre = std::make_unique<TMainForm>();
    TdmMain* session = central.get();
    fenetre->SetDemandeConnexion([session](QString& nom, QString& secret) {
        nom = QStringLiteral("ADMIN");
        secret = QStringLiteral("admin2016");
        return session->VerifierUtilisateur(nom, secret) ? mrOk : mrCancel;
    });
    fenetre->SetDemandeEtablissement([etablissement] {
        EtablissementCourant->Charger(etablissement);
        return mrOk;
    });
    fenetre->FormCreate();
}

#include "UdmAssistControlesRequetes.h"

#include "ChampsRequete.h"
#include "ModeleModule.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

using CalculsSql::MontantColonne;

QList<TCompteFonction> SelectComptesFonction(const QString& fonction) {
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    parametres.insert(QStringLiteral(":FONCTION"), fonction);
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, CCG.LIBELLE, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)),"
            " CAST(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.DEBIT END) AS DECIMAL(19,5)),"
            " CAST(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.CREDIT END) AS DECIMAL(19,5))"
            " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND EXISTS (SELECT 1 FROM FONCTION_COMPTE FOC"
            " WHERE FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND FOC.FONCTION_ID = :FONCTION)"
            " GROUP BY CCG.COMPTE_CG_ID ORDER BY CCG.NUMERO, CCG.LIBELLE"),
        parametres);
    QList<TCompteFonction> comptes;
    while (TdmModeleModule::Suivant(requete))
        comptes.append({requete.value(0).toInt(), DroiteSansBlancs(requete.value(1).toString()),
                        requete.value(2).toString(), MontantColonne(requete, 3), MontantColonne(requete, 4),
                        MontantColonne(requete, 5), MontantColonne(requete, 6)});
    return comptes;
}

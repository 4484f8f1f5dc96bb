#include "UdmAssistControlesRequetes.h"

#include "ChampsRequete.h"
#include "ModeleModule.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

using CalculsSql::MontantColonne;

QList<TCompteFonction> SelectComptesFonction(const QStringList& fonctions) {
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    QStringList marques;
    for (qsizetype i = 0; i < fonctions.size(); ++i) {
        marques << QStringLiteral(":FONCTION_%1").arg(i);
        parametres.insert(marques.constLast(), fonctions.at(i));
    }
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT FOC.FONCTION_ID, CCG.COMPTE_CG_ID, CCG.NUMERO, CCG.LIBELLE,"
                       " CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)), CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)),"
                       " CAST(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.DEBIT END) AS DECIMAL(19,5)),"
                       " CAST(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.CREDIT END) AS DECIMAL(19,5))"
                       " FROM COMPTES_CG CCG JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = "
                       "CCG.COMPTE_REFERENCE_ID"
                       " AND FOC.FONCTION_ID IN (%1)"
                       " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
                       " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " GROUP BY FOC.FONCTION_ID, CCG.COMPTE_CG_ID ORDER BY CCG.NUMERO, CCG.LIBELLE")
            .arg(marques.join(QStringLiteral(", "))),
        parametres);
    QList<TCompteFonction> comptes;
    while (TdmModeleModule::Suivant(requete))
        comptes.append({requete.value(0).toString(), requete.value(1).toInt(),
                        DroiteSansBlancs(requete.value(2).toString()), requete.value(3).toString(),
                        MontantColonne(requete, 4), MontantColonne(requete, 5), MontantColonne(requete, 6),
                        MontantColonne(requete, 7)});
    return comptes;
}

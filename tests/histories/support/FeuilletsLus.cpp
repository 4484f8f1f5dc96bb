/*
 * Flattens the printed lines of one page into strings with cells joined by "|", so that a test can
 * compare a whole table or total with plain text. Table rows are built line by line, while totals
 * and header texts come from searching the page for the first line that shows a given element.
 * Both paths write "-" for an element that is not shown, and the totals use that same mark to
 * decide which kind of total the page carries.
 */
#include "FeuilletsLus.h"

namespace {

// A cell that is shown but blank stays blank; only a hidden one becomes "-", so the two cases can
// be told apart.
QString Cellule(const LigneLue& ligne, const QString& nom) {
    return ligne.Montre(nom) ? ligne.Texte(nom) : QStringLiteral("-");
}

QString Cellules(const LigneLue& ligne, const QStringList& noms) {
    QStringList cellules;
    for (const QString& nom : noms)
        cellules << Cellule(ligne, nom);
    return cellules.join(u'|');
}

// Lines are tried in list order and the first one on the page that shows the element wins, so a
// repeated element yields its first text.
QString Valeur(const QList<LigneLue>& lignes, int page, const QString& nom) {
    for (const LigneLue& ligne : lignes)
        if (ligne.Page == page && ligne.Montre(nom))
            return ligne.Texte(nom);
    return QStringLiteral("-");
}

} // namespace

QStringList LignesTableau(const QList<LigneLue>& lignes, int page) {
    QStringList table;
    for (const LigneLue& ligne : lignes) {
        if (ligne.Page != page)
            continue;
        // The element shown decides the kind of line, tested in this order; a line showing none of
        // the three, such as a heading, adds nothing.
        if (ligne.Montre(QStringLiteral("ppdbReference")))
            table << Cellules(ligne, {QStringLiteral("ppdbDate"), QStringLiteral("ppdbNumero"),
                                      QStringLiteral("ppdbBordereau"), QStringLiteral("ppDBMontant"),
                                      QStringLiteral("ppdbPieces"), QStringLiteral("ppdbReference")});
        else if (ligne.Montre(QStringLiteral("pplRejet")))
            table << QStringLiteral("REJET|") + ligne.Texte(QStringLiteral("ppDBMontantRejet"));
        else if (ligne.Montre(QStringLiteral("ppdbRecapCompte"))) {
            QStringList noms{QStringLiteral("ppdbRecapCompte"), QStringLiteral("ppdbRecapLibelle"),
                             QStringLiteral("ppdbRecapMontant"), QStringLiteral("ppdbRecapPieces"),
                             QStringLiteral("ppdbRecapOrdres")};
            // The sixth cell exists only when shown, so a recap without certificates gives five
            // cells and not a trailing "-".
            if (ligne.Montre(QStringLiteral("ppdbRecapCertificats")))
                noms << QStringLiteral("ppdbRecapCertificats");
            table << Cellules(ligne, noms);
        }
    }
    return table;
}

// Works on its own copy of the list. Each line needs at least two cells: "701|Ventes|10|2|1"
// becomes "701|10|2|1".
QStringList SansLibelle(QStringList lignes) {
    for (QString& ligne : lignes) {
        QStringList cellules = ligne.split(u'|');
        cellules.removeAt(1);
        ligne = cellules.join(u'|');
    }
    return lignes;
}

// The account's total is looked for first, so it wins on a page that shows both kinds.
QString Totaux(const QList<LigneLue>& lignes, int page) {
    QStringList totaux;
    if (Valeur(lignes, page, QStringLiteral("pplTotauxCompte")) != QLatin1String("-")) {
        totaux << QStringLiteral("TOTAUX DU COMPTE")
               << Valeur(lignes, page, QStringLiteral("ppVarMontantTotalCompte"))
               << Valeur(lignes, page, QStringLiteral("ppVarPiecesCompte"))
               << Valeur(lignes, page, QStringLiteral("ppVarNombreOrdres"));
        const QString certificats = Valeur(lignes, page, QStringLiteral("ppVarNombreCertificats"));
        if (certificats != QLatin1String("-"))
            totaux << certificats;
    } else if (Valeur(lignes, page, QStringLiteral("pplTotalService")) != QLatin1String("-")) {
        totaux << QStringLiteral("TOTAL DU SERVICE")
               << Valeur(lignes, page, QStringLiteral("ppdbTotalServiceCode"))
               << Valeur(lignes, page, QStringLiteral("ppVarTotalMontant"))
               << Valeur(lignes, page, QStringLiteral("ppVarTotalPieces"))
               << Valeur(lignes, page, QStringLiteral("ppVarTotalOrdres"));
        const QString certificats = Valeur(lignes, page, QStringLiteral("ppVarTotalCertificats"));
        if (certificats != QLatin1String("-"))
            totaux << certificats;
    }
    return totaux.join(u'|');
}

QString Entete(const QList<LigneLue>& lignes, int page, const QString& element) {
    return Valeur(lignes, page, element);
}

QStringList Textes(std::initializer_list<const char*> textes) {
    QStringList liste;
    for (const char* texte : textes)
        liste << QString::fromUtf8(texte);
    return liste;
}

/*
 * Gathers small helpers shared by the application: amounts as text, tool bar layout, folders and
 * drives, date and IBAN display, and SQL queries. Most are independent of one another and keep no
 * state; a few read the session's globals, such as NbDecimales, DossierTransfert and
 * FormatDateCourt. The tool bar helpers rely on a "Tag" property stored on each widget, which
 * gives its rank. Failures are reported by exceptions for amounts, identifiers and SQL
 * preparation, and by a false result for folders and drives.
 */
#include "UUtils.h"

#include "Exceptions.h"
#include "MessageKelm.h"
#include "UGlobals.h"

#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <typeinfo>

namespace {

const char* const ProprieteTag = "Tag";

// Blanks between groups of three digits of the integer part, counted from the right.
QString grouperMilliers(const QString& entiers) {
    QString groupe;
    const qsizetype n = entiers.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A blank goes in wherever a multiple of three digits remains: in "1234567", before the
        // '2' (six left) and the '5' (three left), giving "1 234 567".
        if (i > 0 && (n - i) % 3 == 0)
            groupe += u' ';
        groupe += entiers[i];
    }
    return groupe;
}

// IndexControleParTag returns positions in this list and OrdonnerBoutons uses them on its own
// copy, so both must obtain it here.
QList<QWidget*> controlesDuPanneau(const QWidget* panneau) {
    return panneau->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

QString FormaterMontant(const Montant& montant) {
    return FormaterMontant(montant, NbDecimales);
}

QString FormaterMontant(const Montant& montant, int decimales) {
    QString texte = montant.versTexte(decimales);
    // The sign is set aside before grouping, or it would count as a digit: "-123456" would become
    // "- 123 456".
    const bool negatif = texte.startsWith(u'-');
    if (negatif)
        texte.remove(0, 1);
    const qsizetype point = texte.indexOf(u'.');
    const QString entiers = point < 0 ? texte : texte.left(point);
    const QString reste = point < 0 ? QString() : texte.mid(point);
    return (negatif ? QStringLiteral("-") : QString()) + grouperMilliers(entiers) + reste;
}

Montant ArrondirMontant(int decimales, const Montant& montant) {
    // Asking for more decimals than Montant keeps is brought down to Montant::Decimales.
    return montant.arrondi(std::min(decimales, Montant::Decimales));
}

QString NettoyerNombre(const QString& texte) {
    QString nettoye;
    for (const QChar c : texte) {
        // Blanks are dropped, so a grouped amount can be read back: "1 234.50" becomes "1234.50".
        // A text with nothing to keep becomes "0", so an empty field counts as zero.
        if ((c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'.')
            nettoye += c;
    }
    return nettoye.isEmpty() ? QStringLiteral("0") : nettoye;
}

Montant TexteEnMontant(const QString& texte) {
    const QString nettoye = NettoyerNombre(texte);
    // Cleaning filters characters without checking their order, so a text such as "1-2" reaches
    // this conversion unchanged.
    const auto montant = Montant::depuisTexte(nettoye);
    if (!montant)
        throw EConvertError(QStringLiteral("'%1' n'est pas un montant valide.").arg(nettoye));
    return *montant;
}

void AjouterMontant(Montant& total, const Montant& montant) {
    total += montant;
}

int TagControle(const QWidget* controle) {
    // A widget without the property gives 0, a rank that OrdonnerBoutons does not visit.
    return controle->property(ProprieteTag).toInt();
}

void DefinirTag(QWidget* controle, int tag) {
    controle->setProperty(ProprieteTag, tag);
}

// With duplicate tags, the first child in the list is the one found; -1 means none.
int IndexControleParTag(int tag, const QWidget* panneau) {
    const QList<QWidget*> controles = controlesDuPanneau(panneau);
    for (qsizetype i = 0; i < controles.size(); ++i) {
        if (TagControle(controles[i]) == tag)
            return static_cast<int>(i);
    }
    return -1;
}

void OrdonnerBoutons(QWidget* panneau) {
    const QList<QWidget*> controles = controlesDuPanneau(panneau);
    int x = 0;
    // Starting at true treats a separator at the head of the bar like one that follows another.
    bool precedentSeparateur = true;
    // Tags give the order from left to right and must lie between 1 and the number of direct
    // children; gaps are skipped.
    for (int tag = 1; tag <= controles.size(); ++tag) {
        const int index = IndexControleParTag(tag, panneau);
        if (index < 0)
            continue;
        auto* bouton = qobject_cast<QToolButton*>(controles[index]);
        // A tagged child must be a QToolButton; the type is checked before visibility, so a hidden
        // one of another type raises too.
        if (!bouton)
            throw std::bad_cast();
        if (bouton->isHidden())
            continue;
        // Here autoRaise is what tells a separator from an ordinary button.
        const bool separateur = bouton->autoRaise();
        if (separateur && precedentSeparateur) {
            // Consecutive separators are stacked so that they take the room of one. After an
            // 8-pixel separator ending at x = 50, the next is placed at 42 and x stays at 50.
            bouton->move(std::max(0, x - bouton->width()), bouton->y());
        } else {
            bouton->move(x, bouton->y());
            x += bouton->width();
        }
        precedentSeparateur = separateur;
    }
}

bool ControlerDisquetteVide(const QString& dossier) {
    const QDir repertoire(dossier);
    // Hidden and system entries are listed too, so a disk holding only such files is not taken for
    // empty.
    if (repertoire.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return true;
    if (AfficherMessage(QStringLiteral("La disquette n'est pas vide.\nVoulez vous effacer son contenu ? "),
                        mtWarning, mbYes | mbNo) != mrYes)
        return false;
    if (ViderRepertoire(dossier))
        return true;
    AfficherMessage(QStringLiteral("Effacement de la disquette impossible. "), mtWarning, mbOK);
    return false;
}

bool ViderRepertoire(const QString& dossier) {
    // An empty path would name the process's current folder.
    if (dossier.isEmpty() || QDir(dossier).isRoot())
        return false;
    QDirIterator entrees(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entrees.hasNext()) {
        const QFileInfo entree(entrees.next());
        bool supprime = false;
        // A link to a folder is removed as a file, so that the contents of its target are not
        // deleted.
        if (entree.isDir() && !entree.isSymLink()) {
            // The result can be ignored because rmdir refuses a folder that still holds something,
            // and that failure is the one reported.
            ViderRepertoire(entree.filePath());
            supprime = QDir().rmdir(entree.filePath());
        } else {
            supprime = QFile::remove(entree.filePath());
        }
        // Stops at the first entry that resists; what was deleted before it is not restored.
        if (!supprime)
            return false;
    }
    return true;
}

QString AjouterBackslash(const QString& chemin) {
    return chemin.endsWith(u'/') ? chemin : chemin + u'/';
}

QString CheminDossierEtab(const QString& etablissementId) {
    // The identifier becomes a folder name, so an empty one, or one holding a dot or a path
    // separator, is refused before the path is built.
    static const QRegularExpression identifiantSur(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!identifiantSur.match(etablissementId).hasMatch())
        throw Exception(QStringLiteral("Identifiant d'établissement incorrect pour un dossier : \"%1\"")
                            .arg(etablissementId));
    return DossierTransfert + QStringLiteral("/tavo/") + etablissementId.toLower();
}

bool LecteurPret(const QString& chemin) {
    // A drive letter ("A:") names a drive that does not exist here.
    static const QRegularExpression lettreLecteur(QStringLiteral("^[A-Za-z]:"));
    if (chemin.isEmpty() || lettreLecteur.match(chemin).hasMatch())
        return false;
    QFileInfo existant(chemin);
    // The folder may not have been created yet, so the search climbs to the nearest existing
    // ancestor and tests the volume holding it. At the root the parent equals the path itself,
    // which ends the loop.
    while (!existant.exists()) {
        const QString parent = existant.absolutePath();
        if (parent == existant.absoluteFilePath())
            return false;
        existant = QFileInfo(parent);
    }
    const QStorageInfo volume(existant.absoluteFilePath());
    return volume.isValid() && volume.isReady() && existant.isReadable();
}

bool EstLecteurA(const QString& chemin) {
    return chemin.startsWith(QStringLiteral("A:"));
}

void AppliquerFormatDate(QWidget* formulaire) {
    for (QDateEdit* date : formulaire->findChildren<QDateEdit*>()) {
        // A field showing the locale's long date format keeps it; the others take the session's
        // short format.
        if (date->displayFormat() != date->locale().dateFormat(QLocale::LongFormat))
            date->setDisplayFormat(FormatDateCourt);
    }
}

QString FormaterIBAN(const QString& iban) {
    QStringList groupes;
    // Cuts 34 characters into eight groups of four and one of two. A shorter IBAN leaves empty
    // groups that are still joined: 27 characters end with two blanks.
    for (int debut = 0; debut < 32; debut += 4)
        groupes << iban.mid(debut, 4);
    groupes << iban.mid(32, 2);
    return groupes.join(u' ');
}

QString ChoixTexte(bool condition, const QString& siVrai, const QString& siFaux) {
    return condition ? siVrai : siFaux;
}

int ChoixEntier(bool condition, int siVrai, int siFaux) {
    return condition ? siVrai : siFaux;
}

bool RequeteConnectee(const QSqlQuery& requete) {
    return requete.driver() && requete.driver()->isOpen();
}

bool RequetePreparee(const QSqlQuery& requete) {
    // Judged by the query text alone, so a query executed directly counts as well.
    return !requete.lastQuery().isEmpty();
}

void PreparerRequete(QSqlQuery& requete, const QString& sql) {
    if (!requete.prepare(sql))
        throw EMyError::depuis(requete.lastError());
}

void DePreparerRequete(QSqlQuery& requete) {
    // Clearing also empties lastQuery(), on which RequetePreparee and ParametresRequete depend.
    requete.clear();
}

QStringList ParametresRequete(const QSqlQuery& requete) {
    const QString sql = requete.lastQuery();
    QStringList noms;
    // Holds the quote character that opened the current literal or quoted name; null means outside
    // quotes, where parameters are recognised.
    QChar guillemet;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!guillemet.isNull()) {
            // A backslash skips the next character, so an escaped quote does not end the literal.
            // A doubled quote closes and reopens it, with the same result.
            if (c == u'\\')
                ++i;
            else if (c == guillemet)
                guillemet = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            guillemet = c;
            continue;
        }
        const bool debutNom = i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_');
        // A name must start with a letter or '_', and neither colon of "::" starts one.
        if (c != u':' || !debutNom || (i > 0 && sql[i - 1] == u':'))
            continue;
        qsizetype fin = i + 1;
        while (fin < sql.size() && (sql[fin].isLetterOrNumber() || sql[fin] == u'_'))
            ++fin;
        const QString nom = sql.mid(i + 1, fin - i - 1);
        // Names are kept without their colon, once each, in order of first appearance: "A = :X AND
        // B = :Y OR C = :X" gives X, Y.
        if (!noms.contains(nom))
            noms << nom;
        // Stops on the name's last character, since the loop's own increment moves on to the one
        // after it.
        i = fin - 1;
    }
    return noms;
}

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class QSqlError;

// Root of the application's exceptions: a French message that handlers may replace before showing it.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& Message() const { return m_message; }
    void SetMessage(const QString& message) {
        m_message = message;
        m_utf8 = message.toUtf8();
    }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure that was already reported to the user: whoever catches it passes over it silently.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Opération abandonnée")) {}
};

// A document that cannot be printed as asked: a trial balance without account line or with an account outside
// classes 1 to 8, a filled fixed-asset table without any kept account.
class EErrorPiece : public Exception {
public:
    using Exception::Exception;
};

// The database holds no constants: it was never initialised.
class EInit : public Exception {
public:
    EInit() : Exception(QStringLiteral("Kelm non initialisée")) {}
};

// The year switch was not done.
class ENonBasculee : public Exception {
public:
    ENonBasculee() : Exception(QStringLiteral("Kelm non basculée")) {}
};

// The database is not at the version this application expects.
class EMajDB : public Exception {
public:
    EMajDB() : Exception(QStringLiteral("Mise à jour de la base.")) {}
};

// Another user changed the data of the transaction being committed.
class EConcurrence : public Exception {
public:
    EConcurrence()
        : Exception(QStringLiteral("Les informations que vous manipulez ont été modifiées par un autre "
                                   "utilisateur.\nVeuillez re-essayer")) {}
};

// An update of the budget sheets' attachment counts failed.
class EDBMAJImpossible : public Exception {
public:
    EDBMAJImpossible() : Exception(QStringLiteral("Mise à jour de la BD impossible")) {}
};

// A text that does not convert to a number or an amount.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An error of the database server, with the server's own error number (1062 duplicate key, 1205 lock
// wait time-out, 1213 deadlock, 1451 row still referenced, 1049 unknown database, 1045 access denied...).
class EMyError : public Exception {
public:
    EMyError(int errorCode, QString message) : Exception(std::move(message)), m_errorCode(errorCode) {}
    static EMyError depuis(const QSqlError& erreur);

    int ErrorCode() const { return m_errorCode; }
    // Another user's change in progress: a lock wait time-out (1205), or a deadlock (1213), after which the
    // server has rolled the transaction back; either way the caller rolls back and tells a concurrent change.
    bool ModificationEnCours() const { return m_errorCode == 1205 || m_errorCode == 1213; }
    // The client library's error of a connection that no longer reaches its server: gone (2006), lost
    // during a statement, the server having given no answer within the connection's delay (2013), or opened
    // again while the server cannot be reached (2002 by its socket file, 2003 by the network).
    bool ConnexionPerdue() const {
        return m_errorCode == 2006 || m_errorCode == 2013 || m_errorCode == 2002 || m_errorCode == 2003;
    }

private:
    int m_errorCode;
};

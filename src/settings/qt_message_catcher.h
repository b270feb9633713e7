#pragma once
// Qt's own warnings while a saved file is read ("QVariant::load: unknown user type" from a
// damaged value) are kept from standard error and told to the caller instead, who says
// what they mean for the user.

#include <QString>
#include <QtGlobal>

namespace zunvelo::settings {

class QtMessageCatcher {
public:
    QtMessageCatcher();
    ~QtMessageCatcher();
    QtMessageCatcher(const QtMessageCatcher&) = delete;
    QtMessageCatcher& operator=(const QtMessageCatcher&) = delete;

    // The first message Qt gave meanwhile; empty when there was none.
    QString firstMessage() const;

private:
    QtMessageHandler m_previous;
};

}  // namespace zunvelo::settings

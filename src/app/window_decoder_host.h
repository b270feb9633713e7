#pragma once
// The decoder's messages and wait cursor, shown by the window from any thread.

#include "decode/decoder_host.h"

class QWidget;

namespace zunvelo::app {

class WindowDecoderHost : public decode::DecoderHost {
public:
    explicit WindowDecoderHost(QWidget* owner) : m_owner(owner) {}

    void showMessage(const platform::Message& message) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;

private:
    QWidget* m_owner;
};

}  // namespace zunvelo::app

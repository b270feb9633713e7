#pragma once
// Message boxes are owned by the window, so they stay above it and block its input.

#include <QString>

class QWidget;

namespace zunvelo::app {

class MessageBox {
public:
    // OK only, no icon. `caption` may be empty.
    static void show(QWidget* owner, const QString& caption, const QString& text);

    // Test seam: while a catcher lives, boxes are handed to it instead of shown, so no
    // test waits on a modal loop. The boxes have OK only; handing one over answers it.
    class Catcher {
    public:
        Catcher();
        virtual ~Catcher();
        Catcher(const Catcher&) = delete;
        Catcher& operator=(const Catcher&) = delete;

        virtual void take(const QString& caption, const QString& text) = 0;

    private:
        Catcher* m_previous;
    };

private:
    static inline Catcher* s_catcher = nullptr;
};

}  // namespace zunvelo::app

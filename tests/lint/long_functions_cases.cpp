// Read by scripts/lint-long-functions --cases with --limit 5: a line marked "over" starts a function whose body
// is longer than five lines; no other function may be found. Never compiled.
#include <QString>

#include <functional>

#define TWICE(x) \
    (x);         \
    (x)

int sixLines(int a) // over
{
    int b = a;
    b += 1;
    b += 2;
    b += 3;
    b += 4;
    return b;
}

int fiveLines(int a)
{
    int b = a;
    b += 1;
    b += 2;
    b += 3;
    return b;
}

// A lambda is part of the function that holds it, and not a function of its own.
int withLambda(int a) // over
{
    const auto step = [](int v) {
        v += 1;
        v += 2;
        return v;
    };
    return step(a);
}

// A macro that expands to many lines is one line of text.
int withMacro(int a)
{
    TWICE(a += 1);
    TWICE(a += 2);
    TWICE(a += 3);
    return a;
}

// Braces in texts and comments are no blocks.
QString braces()
{
    const QString open = QStringLiteral("{{{{");
    /* } } } */
    return open + QStringLiteral("}");
}

class Holder {
public:
    // A long initialiser list is no body.
    Holder(int a, int b, int c)
        : m_a(a)
        , m_b(b)
        , m_c(c)
        , m_d(a + b)
        , m_e(b + c)
        , m_f(a + c)
    {
        m_a += 1;
    }

    int inlineMethod() const // over
    {
        int v = m_a;
        v += m_b;
        v += m_c;
        v += m_d;
        v += m_e;
        return v + m_f;
    }

    void declaredOnly();
    void outOfClass();

private:
    int m_a, m_b, m_c, m_d, m_e, m_f;
};

void Holder::outOfClass() // over
{
    m_a = 1;
    m_b = 2;
    m_c = 3;
    m_d = 4;
    m_e = 5;
    m_f = 6;
}

template <class T> T templated(T a) // over
{
    T b = a;
    b += 1;
    b += 2;
    b += 3;
    b += 4;
    return b;
}

// Only the lines between the braces count.
int shortOnLongSignature(int first,
                         int second,
                         int third,
                         int fourth,
                         int fifth,
                         int sixth)
{
    return first + second + third + fourth + fifth + sixth;
}

#pragma once
#include <QUrl>

#include <functional>

struct WebAnswer;

// The text of a URL that carries no password: one GET on the web client, redirects followed;
// done receives the answer (its text, or why it failed). A later fetch replaces one still in
// flight, whose done then never runs.
void FetchUrlText(const QUrl& url, std::function<void(const WebAnswer&)> done);

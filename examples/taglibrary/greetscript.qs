// A tag library in JavaScript: the tag {% hello name %} and the filter
// initials. Templates load it with {% load greetscript %} when the engine's
// default libraries include "vorlin_scriptabletags".

// The node: render(context) returns the text to write, unescaped, so it
// escapes what comes from the context itself with escape_html.
function HelloNode(name) {
    this.name = name;
}
HelloNode.prototype.render = function (context) {
    var value = this.name.resolve(context);
    return "<b>Hello, " + escape_html(value) + "!</b>";
};

// The factory gets the whole tag ("hello user.name") and the parser.
function helloFactory(tagContent, parser) {
    var parts = AbstractNodeFactory.smartSplit(tagContent);
    if (parts.length !== 2)
        throw new Error("'hello' tag takes one argument, the name");
    return Node("HelloNode", FilterExpression(parts[1], parser));
}
Library.addFactory("helloFactory", "hello");

// Filters get the value (strings as safe-string objects: rawString() is the
// text) and the argument; a plain string result is escaped on output.
function initials(input) {
    return input.rawString().split(" ").map(function (w) { return w.charAt(0) + "."; }).join("");
}
initials.filterName = "initials";
Library.addFilter("initials");

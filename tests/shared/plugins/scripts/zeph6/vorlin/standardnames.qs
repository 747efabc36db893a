// A library that gives a standard tag's name to a tag of its own.

// {% now %}: the counter of the loop around it, read from the context.
function CounterNode() {
}
CounterNode.prototype.render = function (context) {
    return String(Variable("forloop.counter").resolve(context));
};
function counterFactory(tagContent, parser) {
    return Node("CounterNode");
}
Library.addFactory("counterFactory", "now");

// What the script benchmark renders: filters that take and return safe
// strings, and a tag whose render method resolves values.

function shout(input, argument) {
    return input.rawString().toUpperCase() + (argument ? argument.rawString() : "");
}
shout.filterName = "shout";
Library.addFilter("shout");

function keepSafe(input) {
    return mark_safe("<" + input.rawString() + ">");
}
keepSafe.filterName = "keepsafe";
keepSafe.isSafe = true;
Library.addFilter("keepSafe");

// {% greet name %}
function GreetNode(expression) {
    this.expression = expression;
}
GreetNode.prototype.render = function (context) {
    var value = this.expression.resolve(context);
    return "hello " + value.rawString() + " " + context.lookup("count");
};
function greetFactory(tagContent, parser) {
    var args = AbstractNodeFactory.smartSplit(tagContent);
    return Node("GreetNode", FilterExpression(args[1], parser));
}
Library.addFactory("greetFactory", "greet");

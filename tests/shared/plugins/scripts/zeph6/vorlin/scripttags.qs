// Tags and filters written the way an application's script library would be.

function ConstNode(content) {
    this.content = content;
}
ConstNode.prototype.render = function (context) {
    return this.content;
};

// The text of a resolved value; strings arrive as safe-string objects.
function textOf(value) {
    if (value !== null && typeof value === "object" && typeof value.rawString === "function")
        return (value.isSafe() ? "safe:" : "") + value.rawString();
    return String(value);
}

// {% wrap %}...{% endwrap %}: renders its body between brackets.
function WrapNode(open, close) {
    this.open = open;
    this.close = close;
}
WrapNode.prototype.render = function (context) {
    return this.open + context.render(this.children) + this.close;
};
function wrapFactory(tagContent, parser) {
    var node = Node("WrapNode", "[", "]");
    var children = parser.parse(node, "endwrap");
    parser.removeNextToken();
    node.setNodeList("children", children);
    return node;
}
Library.addFactory("wrapFactory", "wrap");

// {% echo a b|f "c" %}: resolves every argument as a filter expression.
function EchoNode(expressions) {
    this.expressions = expressions;
}
EchoNode.prototype.render = function (context) {
    return this.expressions.map(function (e) { return textOf(e.resolve(context)); }).join("|");
};
function echoFactory(tagContent, parser) {
    var args = AbstractNodeFactory.smartSplit(tagContent).slice(1);
    return Node("EchoNode", args.map(function (arg) { return FilterExpression(arg, parser); }));
}
Library.addFactory("echoFactory", "echo");

// {% either %}a{% or %}b{% endeither %}: a body with two stop tags.
function EitherNode(first, second) {
    this.first = first;
    this.second = second;
}
EitherNode.prototype.render = function (context) {
    return context.render(this.first) + "/" + context.render(this.second);
};
function eitherFactory(tagContent, parser) {
    // A parent that is no node is passed over.
    var first = parser.parse(AbstractNodeFactory, ["or", "endeither"]);
    var second = [];
    if (parser.takeNextToken().content === "or") {
        second = parser.parse(null, "endeither");
        parser.removeNextToken();
    }
    return Node("EitherNode", first, second);
}
Library.addFactory("eitherFactory", "either");

// {% loadscript name %}: loads another library for the rest of the template.
function loadScriptFactory(tagContent, parser) {
    parser.loadLib(AbstractNodeFactory.smartSplit(tagContent)[1]);
    return Node("ConstNode", "");
}
Library.addFactory("loadScriptFactory", "loadscript");

// {% truth a b %}: the truth of a variable and whether two expressions are equal.
function TruthNode(variable, first, second) {
    this.variable = variable;
    this.first = first;
    this.second = second;
}
TruthNode.prototype.render = function (context) {
    return this.variable.isTrue(context) + "," + this.first.isTrue(context) + ","
        + this.first.equals(this.second, context);
};
function truthFactory(tagContent, parser) {
    var args = AbstractNodeFactory.smartSplit(tagContent);
    return Node("TruthNode", Variable(args[1]), FilterExpression(args[1], parser),
                FilterExpression(args[2], parser));
}
Library.addFactory("truthFactory", "truth");

// {% nexttoken %}: shows the token after the tag and consumes it, passing
// over the empty text between two adjacent tags.
function nextTokenFactory(tagContent, parser) {
    var token = parser.takeNextToken();
    while (token.tokenType === 0 && token.content === "" && parser.hasNextToken())
        token = parser.takeNextToken();
    return Node("ConstNode", token.tokenType + ":" + token.content);
}
Library.addFactory("nextTokenFactory", "nexttoken");

// {% value kind %}: render methods returning every kind of value.
function ValueNode(kind) {
    this.kind = kind;
}
ValueNode.prototype.render = function (context) {
    switch (this.kind) {
    case "number": return 42;
    case "null": return null;
    case "empty": return "";
    case "markup": return "a<b";
    case "array": return ["x", "y"];
    case "throw": throw new Error("render failed");
    default: return undefined;
    }
};
function valueFactory(tagContent, parser) {
    return Node("ValueNode", AbstractNodeFactory.smartSplit(tagContent)[1]);
}
Library.addFactory("valueFactory", "value");

// {% args %}: the arguments "Node" passes to a constructor.
function ArgsNode(number, text) {
    this.seen = typeof number + " " + number + "," + typeof text + " " + text + "," + arguments.length;
}
ArgsNode.prototype.render = function (context) {
    return this.seen;
};
function argsFactory(tagContent, parser) {
    return Node("ArgsNode", 1, "x");
}
Library.addFactory("argsFactory", "args");

// {% context %}: the context wrapper's own slots.
function ContextNode() {
}
ContextNode.prototype.render = function (context) {
    context.push();
    context.insert("inner", "pushed");
    var inside = textOf(Variable("inner").resolve(context)) + "/" + textOf(context.lookup("inner"));
    context.pop();
    return inside + "/" + textOf(context.lookup("inner")) + "/" + context.render([]).length;
};
function contextFactory(tagContent, parser) {
    return Node("ContextNode");
}
Library.addFactory("contextFactory", "context");

// {% nullcontext %}: every context-taking slot given null.
function NullContextNode() {
    this.variable = Variable("name");
    this.expression = FilterExpression("name");
}
NullContextNode.prototype.render = function (context) {
    return [this.variable.resolve(null), this.variable.isTrue(null), this.expression.resolve(null),
            this.expression.isTrue(null), this.expression.equals(this.expression, null),
            this.expression.equals(null, context)].map(String).join(",");
};
function nullContextFactory(tagContent, parser) {
    return Node("NullContextNode");
}
Library.addFactory("nullContextFactory", "nullcontext");

// {% marksafe %}
function MarkSafeNode() {
}
MarkSafeNode.prototype.render = function (context) {
    var literal = mark_safe("a<b");
    var resolved = mark_safe(Variable("name").resolve(context));
    return literal.isSafe() + ":" + literal.rawString() + ":" + mark_safe(5) + ":" + resolved.isSafe();
};
function markSafeFactory(tagContent, parser) {
    return Node("MarkSafeNode");
}
Library.addFactory("markSafeFactory", "marksafe");

// {% inner %}: a template compiled and rendered from script.
function InnerNode() {
}
InnerNode.prototype.render = function (context) {
    var t = Template("<{{ name }}>", "inner", null);
    var nodes = t.nodeList();
    var whole = t.render(context);
    t.setNodeList(nodes.slice(1).concat(["not a node"]));
    return nodes.length + ":" + whole + ":" + t.render(context);
};
function innerFactory(tagContent, parser) {
    return Node("InnerNode");
}
Library.addFactory("innerFactory", "inner");

// {% keep %} hands its parser to a global; {% usekept %} calls it later.
var keptParser = null;
function keepFactory(tagContent, parser) {
    keptParser = parser;
    return Node("ConstNode", "kept");
}
Library.addFactory("keepFactory", "keep");
function peekFactory(tagContent, parser) {
    return Node("ConstNode", keptParser.hasNextToken() + "/" + parser.hasNextToken());
}
Library.addFactory("peekFactory", "peek");
function KeptParserNode() {
}
KeptParserNode.prototype.render = function (context) {
    keptParser.skipPast("nothing");
    keptParser.removeNextToken();
    return keptParser.hasNextToken() + ":" + keptParser.takeNextToken() + ":" + keptParser.parse(null).length;
};
function useKeptFactory(tagContent, parser) {
    return Node("KeptParserNode");
}
Library.addFactory("useKeptFactory", "usekept");

// A later registration of a tag name replaces the earlier one.
Library.addFactory("throwingFactory", "replaced");
Library.addFactory("argsFactory", "replaced");

// Factories that fail.
function throwingFactory(tagContent, parser) {
    throw new Error("factory failed");
}
Library.addFactory("throwingFactory", "throwing");
function plainObjectFactory(tagContent, parser) {
    return { render: function () { return "plain"; } };
}
Library.addFactory("plainObjectFactory", "plain");
Library.addFactory("noSuchFactoryFunction", "ghost");
function unclosedFactory(tagContent, parser) {
    parser.skipPast("endnothere");
    return Node("ConstNode", "never");
}
Library.addFactory("unclosedFactory", "unclosed");
function caughtUnclosedFactory(tagContent, parser) {
    try {
        parser.skipPast("endnothere");
    } catch (e) {
        return Node("ConstNode", "caught");
    }
}
Library.addFactory("caughtUnclosedFactory", "caughtunclosed");
// The nested template's own script tags must not take over this error.
function caughtThenTemplateFactory(tagContent, parser) {
    try {
        parser.skipPast("endnothere");
    } catch (e) {
    }
    Template("{% args %}", "nested");
    return Node("ConstNode", "swallowed");
}
Library.addFactory("caughtThenTemplateFactory", "caughtthentemplate");
function badFilterFactory(tagContent, parser) {
    return Node("EchoNode", [FilterExpression("name|nosuchfilter", parser)]);
}
Library.addFactory("badFilterFactory", "badfilter");
function badVariableFactory(tagContent, parser) {
    return Node("EchoNode", [Variable("name.")]);
}
Library.addFactory("badVariableFactory", "badvariable");
function noConstructorFactory(tagContent, parser) {
    return Node("NoSuchNodeConstructor");
}
Library.addFactory("noConstructorFactory", "noconstructor");
function ThrowingNode() {
    throw new Error("constructor failed");
}
function throwingConstructorFactory(tagContent, parser) {
    return Node("ThrowingNode");
}
Library.addFactory("throwingConstructorFactory", "throwingconstructor");

// Hands out one node for every tag, which the first template then owns. The
// declaration keeps its value when the library runs again.
var cachedNode;
function cachedFactory(tagContent, parser) {
    if (!cachedNode)
        cachedNode = Node("ConstNode", "cached");
    return cachedNode;
}
Library.addFactory("cachedFactory", "cached");

function noParserFilterFactory(tagContent, parser) {
    return Node("EchoNode", [FilterExpression("name|upper2")]);
}
Library.addFactory("noParserFilterFactory", "noparserfilter");

// {% renderfail kind %}: render methods whose calls into the library fail.
function RenderFailNode(kind) {
    this.kind = kind;
}
RenderFailNode.prototype.render = function (context) {
    if (this.kind === "variable")
        return Variable("name.").resolve(context);
    if (this.kind === "filter")
        return FilterExpression("name|upper2").resolve(context);
    // A script that catches the error still fails the template.
    try {
        Variable("_hidden");
    } catch (e) {
        return "caught";
    }
};
function renderFailFactory(tagContent, parser) {
    return Node("RenderFailNode", AbstractNodeFactory.smartSplit(tagContent)[1]);
}
Library.addFactory("renderFailFactory", "renderfail");

// Filters.
function rawText(value) {
    return (value !== null && typeof value === "object") ? value.rawString() : String(value);
}
function upperFilter(input) {
    return rawText(input).toUpperCase();
}
upperFilter.filterName = "upper2";
Library.addFilter("upperFilter");

function safeUpperFilter(input) {
    return mark_safe(rawText(input).toUpperCase());
}
safeUpperFilter.filterName = "safeupper";
safeUpperFilter.isSafe = true;
Library.addFilter("safeUpperFilter");

function prefixFilter(input, argument) {
    return rawText(argument) + rawText(input);
}
prefixFilter.filterName = "prefix";
Library.addFilter("prefixFilter");

function badVariableFilter(input) {
    return Variable("_hidden").resolve(null);
}
badVariableFilter.filterName = "badvariable";
Library.addFilter("badVariableFilter");

// {% escaped %}: what escape_html makes of a context value, a safe string
// and a plain string.
function EscapedNode() {
}
EscapedNode.prototype.render = function (context) {
    return escape_html(context.lookup("name")) + escape_html(mark_safe("<i>")) + escape_html("a&b")
        + escape_html(3);
};
function escapedFactory(tagContent, parser) {
    return Node("EscapedNode");
}
Library.addFactory("escapedFactory", "escaped");

// A factory that throws a value without a location.
function refusingFactory(tagContent, parser) {
    throw "factory refused";
}
Library.addFactory("refusingFactory", "refusing");

// {{ x|thrower:"error" }} throws an error object, {{ x|thrower:"string" }} a string.
function throwerFilter(input, argument) {
    if (argument.rawString() === "error")
        throw new Error("filter failed");
    throw "filter refused";
}
throwerFilter.filterName = "thrower";
Library.addFilter("throwerFilter");

// {{ x|keepinput }} keeps its input past the call; {% showkept %} looks at it.
var keptInput = null;
function keepInputFilter(input) {
    keptInput = input;
    return input;
}
keepInputFilter.filterName = "keepinput";
Library.addFilter("keepInputFilter");
function ShowKeptNode() {
}
ShowKeptNode.prototype.render = function (context) {
    return typeof keptInput.rawString;
};
function showKeptFactory(tagContent, parser) {
    return Node("ShowKeptNode");
}
Library.addFactory("showKeptFactory", "showkept");

// {{ x|typeof }}: the kind of value a filter receives.
function typeofFilter(input) {
    return Array.isArray(input) ? "array of " + typeof input[0] : typeof input;
}
typeofFilter.filterName = "typeof";
Library.addFilter("typeofFilter");
